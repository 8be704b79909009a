/*
 * Splits a stored formula into mode word, target, separator and expression, and tests whether it
 * would parse. nameRunAt() and callAt() are the scanning steps that the engine's own passes use
 * too, so the check and a run cut names and calls alike. parse() comes first: syntaxError() works
 * on the upper-cased parts it leaves.
 */
#include "FormulaText.h"

#include "FormulaParser.h"

const QStringList &FormulaText::modeWords()
{
    static const QStringList words{
        QStringLiteral("ADDSUM"),  QStringLiteral("MODSUM"),  QStringLiteral("PRECOPY"),
        QStringLiteral("TRUNCEX"), QStringLiteral("FORMAT2"),
    };
    return words;
}

bool FormulaText::isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'
           || u == ':';
}

QStringView FormulaText::nameRunAt(QStringView text, qsizetype pos)
{
    qsizetype end = pos;
    while (end < text.size() && isNameChar(text.at(end)))
        ++end;
    return text.mid(pos, end - pos);
}

// In "CTOL(QTY)+1" at 0 the name starts at 5 and the bracket closes at 8, so the length is 9. The
// match is case-sensitive, which suits parse()'s upper-cased text.
FormulaText::Call FormulaText::callAt(QStringView text, qsizetype pos, QStringView function)
{
    QStringView rest = text.mid(pos);
    if (!rest.startsWith(function) || rest.size() <= function.size() || rest.at(function.size()) != u'(')
        return {};
    const QStringView name = nameRunAt(rest, function.size() + 1);
    const qsizetype close = function.size() + 1 + name.size();
    if (name.isEmpty() || close >= rest.size() || rest.at(close) != u')')
        return {};
    return {name.toString(), close + 1};
}

// "addsum qty=a*b" gives mode "ADDSUM", target "QTY", separator "=" and expression "A*B".
FormulaText FormulaText::parse(const QString &formula)
{
    FormulaText result;
    QString text = formula.toUpper();

    for (const QString &word : modeWords()) {
        if (text.startsWith(word)) {
            result.mode = word;
            text = text.mid(text.indexOf(u' ') + 1);
            break;
        }
    }

    result.target = nameRunAt(text, 0).toString();
    if (result.target.size() < text.size())
        result.separator = text.at(result.target.size());
    // When the text ends with the target, mid() starts past the end and the expression is empty.
    result.expression = text.mid(result.target.size() + 1);
    return result;
}

QString FormulaText::syntaxError() const
{
    if (target.isEmpty())
        return QStringLiteral("公式缺少目标名称");
    if (separator != u'=')
        return QStringLiteral("目标名称 %1 之后应为 \"=\"").arg(target);

    // Scan as the engine does, with every name and engine function standing
    // for the number 1; a name never starts with a digit.
    static const QString functions[] = {QStringLiteral("CTOL"), QStringLiteral("CMIX")};
    QString probe;
    qsizetype pos = 0;
    while (pos < expression.size()) {
        // Calls are tried before names; otherwise "CTOL(QTY)" would become "1(1)", which does not
        // parse.
        qsizetype callLength = 0;
        for (const QString &function : functions)
            callLength = std::max(callLength, callAt(expression, pos, function).length);
        const QStringView name = nameRunAt(expression, pos);
        if (callLength > 0) {
            probe += u'1';
            pos += callLength;
        } else if (!name.isEmpty() && !name.front().isDigit()) {
            probe += u'1';
            pos += name.size();
        } else {
            probe += expression.at(pos);
            ++pos;
        }
    }

    // Only parsing counts here: "A/(B-C)" is probed as "1/(1-1)" and passes, although its value is
    // not finite.
    FormulaParser parser;
    if (!parser.checkSyntax(probe))
        return QStringLiteral("公式语法错误: %1").arg(parser.errorText());
    return {};
}
