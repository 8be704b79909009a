/*
 * Turns the text of a report expression into a tree and computes its value for a given context.
 * Parser reads the text one token ahead and builds immutable nodes, checking names and argument
 * counts on the way. Evaluation walks the tree and asks the context for fields, variables and
 * finished aggregates. Aggregates are not computed here: the caller lists them with aggregates(),
 * feeds rows through evaluateArgument() and answers for them when the whole expression is
 * evaluated. Errors travel as ReportError, and the public methods add the expression's text to
 * them.
 */
#include "Expression.h"

#include "ExpressionContext.h"
#include "FunctionRegistry.h"
#include "ReportError.h"
#include "ValueFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <vector>

namespace Rpt {

ExpressionContext::~ExpressionContext() = default;

// One step of the expression. A node is not changed once the parser has handed it on, so copies of
// an Expression can share one tree.
struct ExpressionNode
{
    enum class Kind { Constant, Field, Variable, Unary, Binary, Call, If, Aggregate };
    Kind kind = Kind::Constant;
    QVariant constant;
    QString name;  // data set, variable, operator or function name
    QString field;
    // Points into the function registry and is not owned; the entry has to live as long as the
    // tree.
    const FunctionInfo *function = nullptr;
    Expression::Aggregate aggregate = Expression::Aggregate::Sum;
    // Operands in written order; for IIF the condition and its two results.
    std::vector<std::shared_ptr<const ExpressionNode>> args;
};

namespace {

using Node = ExpressionNode;
using NodePtr = std::shared_ptr<const Node>;

// Counts grammar rules, not brackets: a bracket or call argument adds 7. A number inside eight
// pairs of brackets still parses, nine pairs fail.
constexpr int maxDepth = 64;
// In characters. A chain such as a+b+c is built by a loop that maxDepth does not count, so this
// length is what bounds the depth of its tree.
constexpr qsizetype maxLength = 8000;

struct Token
{
    // String is a text in single quotes, Quoted a name in double quotes; keeping them apart stops
    // a field name from passing as a text constant.
    enum Type { End, Number, String, Quoted, Ident, Op } type = End;
    QString text;
    double number = 0;
};

// Recursive descent with one method per level of precedence, from the loosest: or, and,
// comparison, + and -, then * / mod div, then the signs and not, then single values. m_token is
// the next token not yet used, and a method returns with it standing just after what the method
// read.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
        // Reads the first token, so even the constructor throws on a bad character.
        advance();
    }

    NodePtr parseAll()
    {
        NodePtr n = parseOr(0);
        // Anything left over is an error; "1 2" would otherwise count as 1.
        if (m_token.type != Token::End)
            fail(QStringLiteral("多余的“%1”").arg(m_token.text));
        return n;
    }

    [[noreturn]] static void fail(const QString &what) { throw ReportError(what); }

private:
    void advance()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        // A fresh token has type End, which is what remains when the text is used up.
        m_token = Token();
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos);
        // A dot starts a number only before a digit, as in ".5"; otherwise it separates a data set
        // from its field.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'))
                ++m_pos;
            m_token.type = Token::Number;
            m_token.text = m_text.mid(start, m_pos - start);
            bool ok = false;
            m_token.number = m_token.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("无效的数字“%1”").arg(m_token.text));
            return;
        }
        if (c == u'\'' || c == u'"') {
            // Texts in single quotes ('' is a quote), names in double quotes.
            QString s;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("引号未闭合"));
                if (m_text.at(m_pos) == c) {
                    // A doubled quote stands for one: 'it''s' gives it's. The pair is skipped as a
                    // whole, so its second half does not end the text.
                    if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == c) {
                        s += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text.at(m_pos++);
            }
            m_token.type = c == u'\'' ? Token::String : Token::Quoted;
            m_token.text = s;
            return;
        }
        // Letters of any script count, so Chinese names need no quotes. "#" may follow in a name
        // but not begin it.
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size()
                   && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_' || m_text.at(m_pos) == u'#'))
                ++m_pos;
            m_token.type = Token::Ident;
            m_token.text = m_text.mid(start, m_pos - start);
            return;
        }
        static const QStringList twoChar{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        m_token.type = Token::Op;
        // Tried before the single characters, or "<=" would be read as "<" and "=".
        if (twoChar.contains(m_text.mid(m_pos, 2))) {
            m_token.text = m_text.mid(m_pos, 2);
            m_pos += 2;
            return;
        }
        if (!QStringLiteral("+-*/=<>(),.[]").contains(c))
            fail(QStringLiteral("无法识别的字符“%1”").arg(c));
        // Square brackets group like parentheses, so that [SUM([Detail."x"])] reads.
        m_token.text = c == u'[' ? QStringLiteral("(") : c == u']' ? QStringLiteral(")") : QString(c);
        ++m_pos;
    }

    bool isOp(const char *op) const { return m_token.type == Token::Op && m_token.text == QLatin1String(op); }
    bool isWord(const char *word) const
    {
        return m_token.type == Token::Ident && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    void expect(const char *op)
    {
        if (!isOp(op))
            fail(m_token.type == Token::End ? QStringLiteral("缺少“%1”").arg(QLatin1String(op))
                                            : QStringLiteral("此处应为“%1”而非“%2”").arg(QLatin1String(op), m_token.text));
        advance();
    }

    static NodePtr make(Node::Kind kind, const QString &name, std::vector<NodePtr> args)
    {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->name = name;
        n->args = std::move(args);
        return n;
    }

    // Called in parseOr and parseUnary, because each way for the grammar to recurse, by brackets,
    // arguments or repeated signs, passes through one of them.
    void enter(int depth)
    {
        if (depth > maxDepth)
            fail(QStringLiteral("表达式嵌套过深"));
    }

    NodePtr parseOr(int depth)
    {
        enter(depth);
        NodePtr left = parseAnd(depth + 1);
        while (isWord("or")) {
            advance();
            left = make(Node::Kind::Binary, QStringLiteral("or"), {left, parseAnd(depth + 1)});
        }
        return left;
    }

    NodePtr parseAnd(int depth)
    {
        NodePtr left = parseCompare(depth + 1);
        while (isWord("and")) {
            advance();
            left = make(Node::Kind::Binary, QStringLiteral("and"), {left, parseCompare(depth + 1)});
        }
        return left;
    }

    NodePtr parseCompare(int depth)
    {
        NodePtr left = parseAdd(depth + 1);
        static const QStringList ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                     QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        // A single test, not a loop: comparisons do not chain, and "a < b < c" fails at the second
        // "<".
        if (m_token.type == Token::Op && ops.contains(m_token.text)) {
            const QString op = m_token.text;
            advance();
            left = make(Node::Kind::Binary, op, {left, parseAdd(depth + 1)});
        }
        return left;
    }

    NodePtr parseAdd(int depth)
    {
        NodePtr left = parseMul(depth + 1);
        // The loop groups from the left: 10 - 3 - 2 becomes (10 - 3) - 2 and gives 5.
        while (isOp("+") || isOp("-")) {
            const QString op = m_token.text;
            advance();
            left = make(Node::Kind::Binary, op, {left, parseMul(depth + 1)});
        }
        return left;
    }

    NodePtr parseMul(int depth)
    {
        NodePtr left = parseUnary(depth + 1);
        while (isOp("*") || isOp("/") || isWord("mod") || isWord("div")) {
            // Lower case, because evaluation compares the operator names exactly and "MOD" has to
            // match "mod".
            const QString op = m_token.text.toLower();
            advance();
            left = make(Node::Kind::Binary, op, {left, parseUnary(depth + 1)});
        }
        return left;
    }

    NodePtr parseUnary(int depth)
    {
        enter(depth);
        // Binds tighter than any operator between two values: "not a = b" means (not a) = b, so
        // negating a comparison takes brackets.
        if (isOp("-") || isWord("not")) {
            const QString op = m_token.text.toLower();
            advance();
            return make(Node::Kind::Unary, op, {parseUnary(depth + 1)});
        }
        // Leaves no node behind, so the operand is not checked to be a number.
        if (isOp("+")) {
            advance();
            return parseUnary(depth + 1);
        }
        return parsePrimary(depth + 1);
    }

    NodePtr parsePrimary(int depth)
    {
        // A copy, since advance() overwrites m_token while the name is still needed.
        const Token t = m_token;
        switch (t.type) {
        case Token::End:
            // fail() does not return, so this case does not run on into the next.
            fail(QStringLiteral("表达式不完整"));
        case Token::Number:
        case Token::String: {
            advance();
            auto n = std::make_shared<Node>();
            n->constant = t.type == Token::Number ? QVariant(t.number) : QVariant(t.text);
            return n;
        }
        case Token::Quoted:
            fail(QStringLiteral("字段名“%1”前缺少数据集名").arg(t.text));
        case Token::Op:
            if (isOp("(")) {
                advance();
                NodePtr n = parseOr(depth + 1);
                expect(")");
                return n;
            }
            fail(QStringLiteral("此处不应有“%1”").arg(t.text));
        case Token::Ident:
            break;
        }
        advance();
        if (isOp(".")) {
            advance();
            // The field may be written with or without double quotes, Detail."Qty" or Detail.Qty.
            if (m_token.type != Token::Quoted && m_token.type != Token::Ident)
                fail(QStringLiteral("“%1.”后缺少字段名").arg(t.text));
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Field;
            n->name = t.text;
            n->field = m_token.text;
            advance();
            return n;
        }
        // A name without a bracket is a constant or a variable. Whether the variable exists shows
        // only when the context is asked for it.
        if (!isOp("(")) {
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                auto n = std::make_shared<Node>();
                n->constant = t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return n;
            }
            return make(Node::Kind::Variable, t.text, {});
        }
        advance();
        std::vector<NodePtr> args;
        if (!isOp(")")) {
            args.push_back(parseOr(depth + 1));
            while (isOp(",")) {
                advance();
                args.push_back(parseOr(depth + 1));
            }
        }
        expect(")");
        return call(t.text, std::move(args));
    }

    NodePtr call(const QString &name, std::vector<NodePtr> args)
    {
        const QString upper = name.toUpper();
        static const QStringList aggregates{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                            QStringLiteral("MIN"), QStringLiteral("MAX")};
        // The position becomes the enum value below, so this list must keep the order of
        // Expression::Aggregate. Position 1 is COUNT, the one that may stand without an argument.
        const qsizetype aggregate = aggregates.indexOf(upper);
        if (aggregate >= 0) {
            if (args.size() > 1 || (aggregate != 1 && args.empty()))
                fail(QStringLiteral("%1 的参数个数不对").arg(upper));
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Aggregate;
            n->name = upper;
            n->aggregate = Expression::Aggregate(aggregate);
            n->args = std::move(args);
            return n;
        }
        // A kind of its own rather than a call, so that evaluation can leave out the branch not
        // chosen.
        if (upper == QLatin1String("IIF")) {
            if (args.size() != 3)
                fail(QStringLiteral("IIF 需要三个参数"));
            return make(Node::Kind::If, upper, std::move(args));
        }
        const FunctionInfo *f = FunctionRegistry::find(upper);
        // An entry without a callable counts as unknown too, as there would be nothing to run.
        if (!f || !f->call)
            fail(QStringLiteral("未知的函数“%1”").arg(name));
        // Evaluation reads one kind letter per argument and relies on this check to stay within
        // the string.
        if (int(args.size()) < f->minArguments() || int(args.size()) > f->maxArguments())
            fail(QStringLiteral("%1 的参数个数不对").arg(upper));
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Call;
        n->name = upper;
        n->function = f;
        n->args = std::move(args);
        return n;
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_token;
};

[[noreturn]] void fail(const QString &what)
{
    throw ReportError(what);
}

// A value shown in a message: a long text is cut short.
QString shown(const QVariant &v)
{
    constexpr qsizetype shownLength = 40;
    const QString text = v.toString();
    return text.size() > shownLength ? text.left(shownLength) + QStringLiteral("…") : text;
}

// Strict conversion for arithmetic: what ValueFormat does not accept as a number ends the
// evaluation with a message.
double number(const QVariant &v)
{
    bool ok = false;
    const double d = ValueFormat::toNumber(v, &ok);
    if (!ok)
        fail(QStringLiteral("“%1”不是数字").arg(shown(v)));
    return d;
}

// An operand of "+", read once: whether it is text and whether it counts
// as a number.
struct Operand
{
    explicit Operand(const QVariant &v)
        : text(v.typeId() == QMetaType::QString)
    {
        number = ValueFormat::toNumber(v, &numeric);
    }

    bool text;
    bool numeric = false;
    double number = 0;
};

QVariant plus(const QVariant &a, const QVariant &b)
{
    // Text joins text; numbers, and a number with numeric text, add.
    const Operand x(a), y(b);
    // 'a' + 'b' and '1' + '2' join, the latter to '12'. 1 + '2' adds to 3, while 1 + 'x' joins to
    // '1x'.
    if ((x.text && y.text) || ((x.text || y.text) && !(x.numeric && y.numeric))) {
        const QString left = ValueFormat::toText(a);
        const QString right = ValueFormat::toText(b);
        // Checked before joining, so that a text over the limit is not even built.
        if (left.size() + right.size() > Expression::maxTextLength)
            fail(Expression::textTooLong());
        return left + right;
    }
    if (!x.numeric)
        fail(QStringLiteral("“%1”不是数字").arg(shown(a)));
    if (!y.numeric)
        fail(QStringLiteral("“%1”不是数字").arg(shown(b)));
    return x.number + y.number;
}

// Decides conditions by type: numbers are true unless 0, a null value is false, and a text is
// false when empty, "0" or "false" in any case.
bool truth(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (ValueFormat::isNumber(v))
        return v.toDouble() != 0;
    if (v.isNull() || !v.isValid())
        return false;
    const QString s = v.toString();
    return !s.isEmpty() && s != QLatin1String("0") && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

bool isBlankText(const QVariant &v)
{
    return isText(v) && QStringView(v.toString()).trimmed().isEmpty();
}

// Negative, zero or positive like QString::compare. Numbers are tried first, so 10 comes after 9
// although "10" sorts before "9" as text. Then come two dates, then text, where case matters.
int compare(const QVariant &a, const QVariant &b)
{
    bool okA = false, okB = false;
    const double x = ValueFormat::toNumber(a, &okA);
    const double y = ValueFormat::toNumber(b, &okB);
    // A blank text is kept out of the numeric comparison, whatever number it might convert to, so
    // that an empty field does not equal 0.
    const bool textCompare = isBlankText(a) || isBlankText(b);
    if (okA && okB && !textCompare)
        return x < y ? -1 : x > y ? 1 : 0;
    // Both sides go to date and time, so a plain date compares with a time stamp as the start of
    // its day.
    if (ValueFormat::isDate(a) && ValueFormat::isDate(b))
        return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime() ? 1 : 0;
    return ValueFormat::toText(a).compare(ValueFormat::toText(b));
}

QVariant convert(const QVariant &v, QChar kind)
{
    // Upper-cased, because a lower-case letter marks an optional argument and converts the same
    // way.
    switch (kind.toUpper().unicode()) {
    case u'S':
        return ValueFormat::toText(v);
    case u'N':
        return number(v);
    case u'D': {
        if (ValueFormat::isDate(v))
            return v.toDate();
        // The first ten characters are the date in ISO form, so "2024-03-05 10:20" is accepted and
        // loses its time.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        if (!d.isValid())
            fail(QStringLiteral("“%1”不是日期").arg(shown(v)));
        return d;
    }
    default:
        return v;
    }
}

QVariant evaluateNode(const Node &n, const ExpressionContext &c);

// Every value an expression makes or reads passes here, so no text beyond
// the limit goes on to the next step.
QVariant evaluate(const Node &n, const ExpressionContext &c)
{
    QVariant v = evaluateNode(n, c);
    if (isText(v) && v.toString().size() > Expression::maxTextLength)
        fail(Expression::textTooLong());
    return v;
}

QVariant evaluateNode(const Node &n, const ExpressionContext &c)
{
    switch (n.kind) {
    case Node::Kind::Constant:
        return n.constant;
    case Node::Kind::Field:
        return c.field(n.name, n.field);
    case Node::Kind::Variable:
        return c.variable(n.name);
    case Node::Kind::Aggregate:
        // The node's address is the key; collect() puts the same address into AggregateCall::key,
        // which lets the context find the result it has gathered.
        return c.aggregate(&n);
    case Node::Kind::If:
        // Just one branch is evaluated, so IIF can guard a division: IIF(b = 0, 0, a / b).
        return truth(evaluate(*n.args[0], c)) ? evaluate(*n.args[1], c) : evaluate(*n.args[2], c);
    case Node::Kind::Call: {
        QVariantList args;
        for (size_t i = 0; i < n.args.size(); ++i)
            args << convert(evaluate(*n.args[i], c), n.function->argumentKinds.at(qsizetype(i)));
        return n.function->call(args);
    }
    case Node::Kind::Unary: {
        const QVariant v = evaluate(*n.args[0], c);
        return n.name == QLatin1String("-") ? QVariant(-number(v)) : QVariant(!truth(v));
    }
    case Node::Kind::Binary:
        break;
    }
    const QString &op = n.name;
    // "and" and "or" come before the operands are read below, since the right side is skipped once
    // the left decides: in "b <> 0 and a / b > 1" a zero b does not reach the division.
    if (op == QLatin1String("and"))
        return truth(evaluate(*n.args[0], c)) && truth(evaluate(*n.args[1], c));
    if (op == QLatin1String("or"))
        return truth(evaluate(*n.args[0], c)) || truth(evaluate(*n.args[1], c));
    const QVariant a = evaluate(*n.args[0], c);
    const QVariant b = evaluate(*n.args[1], c);
    if (op == QLatin1String("="))
        return compare(a, b) == 0;
    if (op == QLatin1String("<>"))
        return compare(a, b) != 0;
    if (op == QLatin1String("<"))
        return compare(a, b) < 0;
    if (op == QLatin1String(">"))
        return compare(a, b) > 0;
    if (op == QLatin1String("<="))
        return compare(a, b) <= 0;
    if (op == QLatin1String(">="))
        return compare(a, b) >= 0;
    if (op == QLatin1String("+"))
        return plus(a, b);
    // The operators left are purely arithmetic, so both sides must be numbers.
    const double x = number(a);
    const double y = number(b);
    if (op == QLatin1String("-"))
        return x - y;
    if (op == QLatin1String("*"))
        return x * y;
    // Placed after "*" so that multiplying by zero passes, and before "/", "div" and "mod", which
    // share the check.
    if (y == 0)
        fail(QStringLiteral("除数为零"));
    if (op == QLatin1String("/"))
        return x / y;
    // Cuts towards zero, and fmod takes the sign of the left side, so the two fit together: -7 div
    // 2 is -3, -7 mod 2 is -1, and -3 * 2 - 1 is -7 again.
    if (op == QLatin1String("div"))
        return std::trunc(x / y);
    return std::fmod(x, y);
}

void collect(const NodePtr &n, QList<Expression::AggregateCall> *out)
{
    if (n->kind == Node::Kind::Aggregate) {
        Expression::AggregateCall call;
        // Stays valid as long as some Expression still holds this tree.
        call.key = n.get();
        call.function = n->aggregate;
        call.argument = n->args.empty() ? nullptr : n->args.front();
        // The data set of the first field the argument reads.
        std::vector<NodePtr> stack(n->args.begin(), n->args.end());
        // Nodes are taken from the front and their children added at the back, so the field
        // nearest the top is found first. SUM((A.x + 1) * B.y) gives B, although A is written
        // first. Without a field the data set stays empty, as for COUNT().
        while (!stack.empty() && call.dataSet.isEmpty()) {
            const NodePtr m = stack.front();
            stack.erase(stack.begin());
            if (m->kind == Node::Kind::Field)
                call.dataSet = m->name;
            stack.insert(stack.end(), m->args.begin(), m->args.end());
        }
        out->append(call);
        // Does not go into the argument, so an aggregate inside another is not listed on its own.
        return;
    }
    for (const NodePtr &a : n->args)
        collect(a, out);
}

// Searches the whole tree, including the arguments of aggregates.
bool uses(const Node &n, const QString &variable)
{
    if (n.kind == Node::Kind::Variable && n.name.compare(variable, Qt::CaseInsensitive) == 0)
        return true;
    for (const NodePtr &a : n.args)
        if (uses(*a, variable))
            return true;
    return false;
}

} // namespace

// Has no tree: it evaluates to an invalid QVariant, lists no aggregates and uses no variable.
// Parsing an empty text is different, it throws.
Expression::Expression() = default;

QString Expression::textTooLong()
{
    return QStringLiteral("文本超过 %1 个字符的上限").arg(maxTextLength);
}

Expression Expression::parse(const QString &text)
{
    // This message gives the length instead of the text, which would be too long to show.
    if (text.size() > maxLength)
        throw ReportError(QStringLiteral("表达式过长（%1 个字符）").arg(text.size()));
    Expression e;
    e.m_text = text;
    try {
        // The tree is complete or an error is thrown; a half-read expression does not get out.
        e.m_root = Parser(text).parseAll();
    } catch (const ReportError &error) {
        throw ReportError(QStringLiteral("表达式“%1”有误：%2").arg(text, error.message()));
    }
    return e;
}

QVariant Expression::evaluate(const ExpressionContext &context) const
{
    if (!m_root)
        return {};
    try {
        // The namespace is spelled out because the member of the same name hides the free
        // function.
        return Rpt::evaluate(*m_root, context);
    } catch (const ReportError &error) {
        throw ReportError(QStringLiteral("表达式“%1”有误：%2").arg(m_text, error.message()));
    }
}

QList<Expression::AggregateCall> Expression::aggregates() const
{
    QList<AggregateCall> list;
    if (m_root)
        collect(m_root, &list);
    return list;
}

QVariant Expression::evaluateArgument(const AggregateCall &call, const ExpressionContext &context) const
{
    // COUNT() has no argument, so each row yields 1.
    if (!call.argument)
        return 1;
    try {
        // The context stands for one row here, while evaluate() above expects one that already
        // knows the aggregates.
        return Rpt::evaluate(*call.argument, context);
    } catch (const ReportError &error) {
        throw ReportError(QStringLiteral("表达式“%1”有误：%2").arg(m_text, error.message()));
    }
}

bool Expression::usesVariable(const QString &name) const
{
    return m_root && uses(*m_root, name);
}

} // namespace Rpt
