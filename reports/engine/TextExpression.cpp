/*
 * Splits a printed text into literal and expression parts once, in parse, so that later
 * evaluations walk the stored parts without looking at brackets again. Both public evaluations go
 * through one private routine and differ in whether expression values are escaped. Evaluating
 * changes nothing in the object, so one parsed text can serve many rows.
 */
#include "TextExpression.h"

#include "ReportError.h"
#include "ValueFormat.h"

namespace Rpt {

TextExpression TextExpression::parse(const QString &text)
{
    TextExpression t;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // Tested before bracket matching, so an expression cannot itself begin with a bracket:
        // "[[a] [b]" gives the literal "[a] " and the expression b.
        if (i + 1 < text.size() && text.at(i + 1) == u'[') {
            literal += c;
            i += 2;
            continue;
        }
        // Find the matching bracket, skipping quoted texts and names.
        int depth = 0;
        QChar quote;
        // Starts on the opening bracket itself, which brings depth to 1; nested pairs raise and
        // lower it. Brackets inside quotes do not count, so in [Master."a]b"] the match is the
        // last bracket.
        qsizetype j = i;
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size())
            throw ReportError(QStringLiteral("文本“%1”中的“[”没有对应的“]”").arg(text));
        if (!literal.isEmpty())
            t.m_parts.append({literal, {}, false});
        literal.clear();
        t.m_parts.append({{}, Expression::parse(text.mid(i + 1, j - i - 1)), true});
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.append({literal, {}, false});
    return t;
}

bool TextExpression::isConstant() const
{
    // A text without parts counts as constant too.
    for (const Part &p : m_parts)
        if (p.isExpression)
            return false;
    return true;
}

QString TextExpression::evaluate(const ExpressionContext &context, const QString &format) const
{
    return evaluate(context, format, false);
}

QString TextExpression::evaluateHtml(const ExpressionContext &context, const QString &format) const
{
    return evaluate(context, format, true);
}

QString TextExpression::evaluate(const ExpressionContext &context, const QString &format, bool html) const
{
    QString out;
    for (const Part &p : m_parts) {
        if (!p.isExpression) {
            out += p.literal;
            continue;
        }
        const QString value = ValueFormat::toText(p.expression.evaluate(context), format);
        // The escaped form is what the limit below counts, so a value can fit as plain text and be
        // too long as HTML.
        const QString written = html ? value.toHtmlEscaped() : value;
        // Many parts each within the limit must not add up beyond it.
        if (out.size() + written.size() > Expression::maxTextLength)
            throw ReportError(QStringLiteral("表达式“%1”有误：%2").arg(p.expression.text(), Expression::textTooLong()));
        out += written;
    }
    return out;
}

QList<Expression> TextExpression::expressions() const
{
    QList<Expression> list;
    for (const Part &p : m_parts)
        if (p.isExpression)
            list << p.expression;
    return list;
}

bool TextExpression::usesVariable(const QString &name) const
{
    for (const Part &p : m_parts)
        if (p.isExpression && p.expression.usesVariable(name))
            return true;
    return false;
}

} // namespace Rpt
