/*
 * Checks the formula of a computed column by recursive descent over its tokens and returns newly
 * written SQL. Parser moves one index forward through the token list: expression reads terms, term
 * reads factors, and factor returns to expression for parentheses and call arguments. Each of
 * these returns its rewritten text and leaves the index behind what it consumed. Two flags run
 * alongside, one for being inside an aggregate and one for having met any. The first violation
 * throws Invalid, so a caller never receives half a formula.
 */
#include "AggregateExpression.h"

#include <platform/sql/SqlLexer.h>

#include <QRegularExpression>

namespace {

using Vel::SqlToken;

// Kept in lower case because contains() compares exactly and factor lowers a name before it hands
// it to call.
const QStringList aggregates{QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("avg"),
                             QStringLiteral("max"), QStringLiteral("min")};
// Built from aggregates during static initialisation, which follows the order of definition within
// a file, so it must stay below it.
const QStringList functions = aggregates + QStringList{"coalesce", "nullif", "round"};

// Reads the tokens by the grammar and writes each piece anew: names in
// lower case, columns as the lookup gives them, operators between blanks
// and a sign before a parenthesis, so that no two pieces can run together
// into anything else (a comment, say).
class Parser
{
public:
    // Both arguments are held by reference and must outlive the parser.
    Parser(const QList<SqlToken> &tokens, const AggregateExpression::ColumnLookup &column)
        : m_tokens(tokens)
        , m_column(column)
    {
    }

    QString run()
    {
        const QString text = expression();
        // A complete expression may end before the tokens do: in "sum(a) b" parsing stops at b,
        // which is refused here.
        if (m_at < m_tokens.size())
            unexpected();
        // "1 + 2" fits the grammar but aggregates nothing, so it is refused after parsing.
        if (!m_aggregated)
            fail(QStringLiteral("没有汇总函数（%1）").arg(aggregates.join(QStringLiteral("、"))));
        return text;
    }

private:
    [[noreturn]] static void fail(const QString &reason) { throw AggregateExpression::Invalid(reason); }

    // Chooses the message by the kind of the token at the index, or reports an incomplete formula
    // at the end. The cases need no break because fail never returns.
    [[noreturn]] void unexpected() const
    {
        if (m_at >= m_tokens.size())
            fail(QStringLiteral("表达式不完整"));
        const SqlToken &t = m_tokens.at(m_at);
        switch (t.kind) {
        case SqlToken::Kind::Literal:
            fail(QStringLiteral("不能含有引号中的文字"));
        case SqlToken::Kind::Parameter:
            fail(QStringLiteral("不能含有参数 %1").arg(t.text));
        case SqlToken::Kind::QuotedName:
            fail(QStringLiteral("不能含有加引号的名称“%1”").arg(t.text));
        default:
            fail(QStringLiteral("“%1”不能出现在这里").arg(t.text));
        }
    }

    bool atSymbol(QChar c) const { return m_at < m_tokens.size() && m_tokens.at(m_at).isSymbol(c); }

    bool takeSymbol(QChar c)
    {
        if (!atSymbol(c))
            return false;
        ++m_at;
        return true;
    }

    void expectSymbol(QChar c)
    {
        if (!takeSymbol(c))
            unexpected();
    }

    bool atWord(const QString &word) const
    {
        return m_at < m_tokens.size() && m_tokens.at(m_at).kind == SqlToken::Kind::Word
            && m_tokens.at(m_at).text.compare(word, Qt::CaseInsensitive) == 0;
    }

    QString expression()
    {
        QString text = term();
        while (atSymbol(u'+') || atSymbol(u'-')) {
            // Appending in reading order keeps the left-to-right grouping: a - b + c stays (a - b)
            // + c.
            const QChar op = m_tokens.at(m_at++).text.at(0);
            text += u' ' + op + u' ' + term();
        }
        return text;
    }

    // A decimal factor first makes the whole quotient decimal on SQLite too;
    // PostgreSQL keeps numeric exact.
    QString term()
    {
        QString text = factor();
        bool divides = false;
        while (atSymbol(u'*') || atSymbol(u'/')) {
            if (m_tokens.at(m_at++).isSymbol(u'*')) {
                text += QStringLiteral(" * ") + factor();
            } else {
                // A zero divisor becomes null and makes the quotient null instead of raising an
                // error.
                text += QStringLiteral(" / nullif(") + factor() + QStringLiteral(", 0)");
                divides = true;
            }
        }
        // "sum(a) / count(*)" becomes "1.0 * sum(a) / nullif(count(*), 0)". With a sum of 7 and a
        // count of 2 that gives 3.5, where integer division would give 3.
        return divides ? QStringLiteral("1.0 * ") + text : text;
    }

    QString factor()
    {
        // A plus sign is dropped. A minus wraps its operand, so "- -a" becomes "-(-(a))" and never
        // "--", which starts an SQL comment.
        if (takeSymbol(u'+'))
            return factor();
        if (takeSymbol(u'-'))
            return QStringLiteral("-(") + factor() + u')';
        if (takeSymbol(u'(')) {
            const QString inner = expression();
            expectSymbol(u')');
            return u'(' + inner + u')';
        }
        if (m_at >= m_tokens.size())
            unexpected();
        const SqlToken &t = m_tokens.at(m_at);
        if (t.kind == SqlToken::Kind::Number)
            return number();
        if (t.kind != SqlToken::Kind::Word)
            unexpected();
        // The token after a word decides its role: with "(" it is a call, otherwise a column.
        ++m_at;
        if (atSymbol(u'('))
            return call(t.text.toLower());
        return column(t.text);
    }

    QString number()
    {
        // Admits 12, 12., .5 and 1e-3; a number token of another shape, such as 0x1F, is refused.
        static const QRegularExpression decimal(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
        const QString text = m_tokens.at(m_at++).text;
        if (!decimal.match(text).hasMatch())
            fail(QStringLiteral("“%1”不是数字").arg(text));
        return text;
    }

    QString column(const QString &name)
    {
        if (!m_inAggregate)
            fail(QStringLiteral("字段 %1 不在汇总函数之内").arg(name));
        // The text pasted is the lookup's answer, not the name as typed.
        const QString checked = m_column(name);
        if (checked.isEmpty())
            fail(QStringLiteral("统计来源中没有字段 %1").arg(name));
        return checked;
    }

    QString call(const QString &name)
    {
        if (!functions.contains(name))
            fail(QStringLiteral("函数 %1 不可用（可用的有 %2）").arg(name, functions.join(QStringLiteral("、"))));
        expectSymbol(u'(');
        QString text;
        if (aggregates.contains(name))
            text = aggregate(name);
        else if (name == u"round")
            text = rounded();
        else
            text = name + u'(' + arguments(name) + u')';
        expectSymbol(u')');
        return text;
    }

    QString aggregate(const QString &name)
    {
        // The flag is set only while an argument is read, so "sum(a) / sum(b)" passes and
        // "sum(max(a))" does not.
        if (m_inAggregate)
            fail(QStringLiteral("汇总函数 %1 不能用在另一个汇总函数之内").arg(name));
        m_aggregated = true;
        // Only count takes the bare star; in "sum(*)" the star reaches factor, which refuses it.
        if (name == u"count" && takeSymbol(u'*'))
            return QStringLiteral("count(*)");
        QString prefix;
        if (atWord(QStringLiteral("distinct"))) {
            ++m_at;
            prefix = QStringLiteral("distinct ");
        }
        m_inAggregate = true;
        const QString argument = expression();
        m_inAggregate = false;
        return name + u'(' + prefix + argument + u')';
    }

    QString rounded()
    {
        QString text = QStringLiteral("round(") + expression();
        if (takeSymbol(u',')) {
            // The places must be a literal of one or two digits: "round(sum(a), 2)" passes, while
            // 100, -1 or an expression is refused.
            static const QRegularExpression places(QStringLiteral("^\\d{1,2}$"));
            if (m_at >= m_tokens.size() || m_tokens.at(m_at).kind != SqlToken::Kind::Number
                || !places.match(m_tokens.at(m_at).text).hasMatch())
                fail(QStringLiteral("round 的小数位数应是 0 到 99 的整数"));
            text += QStringLiteral(", ") + m_tokens.at(m_at++).text;
        }
        return text + u')';
    }

    // coalesce takes two or more, nullif exactly two.
    QString arguments(const QString &name)
    {
        // The first argument is read unconditionally, so empty parentheses already fail in factor.
        QStringList list{expression()};
        while (takeSymbol(u','))
            list << expression();
        if (list.size() < 2 || (name == u"nullif" && list.size() != 2))
            fail(name == u"nullif" ? QStringLiteral("nullif 需要两个参数") : QStringLiteral("coalesce 至少需要两个参数"));
        return list.join(QStringLiteral(", "));
    }

    const QList<SqlToken> &m_tokens;
    const AggregateExpression::ColumnLookup &m_column;
    qsizetype m_at = 0;
    bool m_inAggregate = false;
    bool m_aggregated = false;
};

} // namespace

QString AggregateExpression::checked(const QString &expression, Vel::SqlDialect dialect, const ColumnLookup &column)
{
    // No token list comes back when a quote or comment is left open.
    const std::optional<QList<SqlToken>> tokens = Vel::SqlLexer::tokens(expression, dialect);
    if (!tokens)
        throw Invalid(QStringLiteral("引号或注释没有结束"));
    if (tokens->isEmpty())
        throw Invalid(QStringLiteral("表达式是空的"));
    return Parser(*tokens, column).run();
}
