/*
 * Runs report texts through parsing and evaluation and compares the printed result or the error.
 * TextExpression::parse takes the text, and evaluating the result asks a context for fields,
 * variables and aggregates; the context here answers with fixed values and throws for names it
 * does not know, so each expected text can be worked out by hand. Amounts in Chinese words are
 * tested both through the expression language and directly. The function registry is static, and
 * one test adds an entry to it.
 */
#include <reports/engine/ChineseMoney.h>
#include <reports/engine/Expression.h>
#include <reports/engine/ExpressionContext.h>
#include <reports/engine/FunctionRegistry.h>
#include <reports/engine/ReportError.h>
#include <reports/engine/TextExpression.h>

#include <QDate>
#include <QTest>

using namespace Rpt;

namespace {

// One customer row and fixed page numbers.
class Context : public ExpressionContext
{
public:
    // Names are compared without regard to case, which is why the row is walked: a QVariantMap
    // lookup would be case-sensitive. A field that exists but is null is returned as it is, while
    // an unknown name throws.
    QVariant field(const QString &dataSet, const QString &field) const override
    {
        if (dataSet.compare(QLatin1String("Master"), Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("未知的数据集“%1”").arg(dataSet));
        // The amount is a number and qty is text, so arithmetic is tried both on a plain operand
        // and on one converted from text.
        static const QVariantMap row{{QStringLiteral("b_name"), QStringLiteral("华东贸易")},
                                     {QStringLiteral("amount"), 1234.5},
                                     {QStringLiteral("qty"), QStringLiteral("12")},
                                     {QStringLiteral("signed"), QDate(2026, 3, 9)},
                                     {QStringLiteral("empty"), QVariant()}};
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                return it.value();
        throw ReportError(QStringLiteral("数据集“Master”没有字段“%1”").arg(field));
    }
    QVariant variable(const QString &name) const override
    {
        if (name == QLatin1String("Page#"))
            return 2.0;
        if (name == QLatin1String("TotalPages#"))
            return 5.0;
        throw ReportError(QStringLiteral("未知的变量“%1”").arg(name));
    }
    // Answers the same for every aggregate, so the SUM rows expect 99 and not 1234.5: they test
    // that the call is routed here, not the adding up.
    QVariant aggregate(const void *) const override { return 99.0; }
};

} // namespace

class TestExpression : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal") << "客户一览表" << "" << "客户一览表";
        QTest::newRow("quoted field") << "客户：[Master.\"b_name\"]" << "" << "客户：华东贸易";
        QTest::newRow("bare field, any case") << "[master.B_NAME]" << "" << "华东贸易";
        // 1234.5 * 2 + 1 is 2470, and a whole result prints without decimals when no format is
        // given.
        QTest::newRow("arithmetic") << "[Master.\"amount\" * 2 + 1]" << "" << "2470";
        QTest::newRow("numeric text") << "[Master.\"qty\" * 3]" << "" << "36";
        QTest::newRow("precedence") << "[(1 + 2) * 3 - 4 / 2]" << "" << "7";
        // Two expressions side by side: 17 mod 5 gives 2 and 17 div 5 gives 3, printed as 23 with
        // nothing between.
        QTest::newRow("mod div") << "[17 mod 5][17 div 5]" << "" << "23";
        QTest::newRow("format") << "[Master.\"amount\"]" << "#,##0.00" << "1,234.50";
        QTest::newRow("format percent") << "[0.125]" << "0.0%" << "12.5%";
        QTest::newRow("format date") << "[Master.\"signed\"]" << "yyyy年M月d日" << "2026年3月9日";
        QTest::newRow("date default") << "[Master.\"signed\"]" << "" << "2026-03-09";
        // The angle brackets are plain text that makes the empty result visible.
        QTest::newRow("null prints nothing") << "<[Master.\"empty\"]>" << "" << "<>";
        QTest::newRow("concat") << "['No.' + Master.\"qty\"]" << "" << "No.12";
        QTest::newRow("compare") << "[IIF(Master.\"amount\" > 1000, '大', '小')]" << "" << "大";
        QTest::newRow("logic") << "[IIF(not (1 = 2) and (2 <> 3 or 1 = 0), 'y', 'n')]" << "" << "y";
        // COPY counts from 1, so position 3 with length 2 takes 外贸. LENGTH counts characters, not
        // bytes, hence 2.
        QTest::newRow("string functions") << "[UPPER('abc')][COPY('上海外贸公司', 3, 2)][LENGTH('中国')]" << "" << "ABC外贸2";
        // 1234567.25 is exact in binary and lies halfway between .2 and .3; the tie must go up,
        // where rounding half to even would give .2.
        QTest::newRow("formatfloat") << "[FORMATFLOAT('#,##0.0', 1234567.25)]" << "" << "1,234,567.3";
        QTest::newRow("round") << "[ROUND(2.675 * 100) / 100]" << "" << "2.68";
        QTest::newRow("page numbers") << "第 [Page#] 页 共 [TotalPages#] 页" << "" << "第 2 页 共 5 页";
        QTest::newRow("aggregate") << "[SUM(Master.\"amount\")]" << "" << "99";
        // The field has brackets of its own, so the expression must not end at the first closing
        // bracket.
        QTest::newRow("brackets inside") << "[SUM([Master.\"amount\"])]" << "" << "99";
        // A doubled opening bracket prints one bracket and starts no expression; the closing one
        // is then ordinary text.
        QTest::newRow("escaped bracket") << "[[注]" << "" << "[注]";
        QTest::newRow("quote in text") << "['it''s']" << "" << "it's";
        QTest::newRow("chinese money") << "[CHINESEMONEY(105)]" << "" << "壹佰零伍元整";
        QTest::newRow("negative") << "[-Master.\"amount\"]" << "0.00" << "-1234.50";
    }

    void text()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(TextExpression::parse(text).evaluate(Context(), format), expected);
    }

    // Every failure names the expression and what is wrong with it.
    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown field") << "[Master.\"nosuch\"]" << "没有字段“nosuch”";
        QTest::newRow("unknown data set") << "[Orders.\"x\"]" << "未知的数据集“Orders”";
        QTest::newRow("division by zero") << "[Master.\"amount\" / 0]" << "除数为零";
        QTest::newRow("bad syntax") << "[1 + * 2]" << "表达式“1 + * 2”有误";
        QTest::newRow("unclosed paren") << "[(1 + 2]" << "缺少“)”";
        QTest::newRow("unclosed bracket") << "金额 [1 + 2" << "没有对应的“]”";
        // The open quote swallows the closing bracket, so it is the bracket that is reported
        // missing.
        QTest::newRow("unclosed quote") << "['abc]" << "没有对应的“]”";
        QTest::newRow("not a number") << "[Master.\"b_name\" * 2]" << "“华东贸易”不是数字";
        QTest::newRow("unknown variable") << "[Secret]" << "未知的变量“Secret”";
        QTest::newRow("unknown function") << "[FOO(1)]" << "未知的函数“FOO”";
        QTest::newRow("wrong argument count") << "[UPPER('a', 'b')]" << "参数个数不对";
        QTest::newRow("money too large") << "[CHINESEMONEY(1000000000000)]" << "超出大写金额的范围";
        // Nothing in the language reaches files, programs or the database.
        QTest::newRow("file") << "[LOADFILE('/etc/passwd')]" << "未知的函数“LOADFILE”";
        QTest::newRow("sql") << "[EXECSQL('delete from s_report')]" << "未知的函数“EXECSQL”";
        QTest::newRow("shell") << "[SYSTEM('rm -rf /')]" << "未知的函数“SYSTEM”";
        // The parentheses are balanced, so depth is the only ground for refusal; the limit must
        // stop the text with a ReportError before nesting can exhaust the stack.
        QTest::newRow("too deep") << "[" + QString(200, u'(') + "1" + QString(200, u')') + "]" << "嵌套过深";
    }

    void errors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            // Parsing and evaluation both stand inside the try: errors about fields and variables
            // come from Context and so appear only on evaluation.
            TextExpression::parse(text).evaluate(Context());
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void registeredFunction()
    {
        FunctionInfo f{QStringLiteral("Twice"), QStringLiteral("测试"), QStringLiteral("Twice(<文本>)"),
                       QStringLiteral("S"), [](const QVariantList &a) { return QVariant(a[0].toString() + a[0].toString()); }};
        QVERIFY(FunctionRegistry::registerFunction(f));
        // The argument is the text 12, so doubling it gives 1212 and not 24. The lower-case call
        // also shows that function names ignore case.
        QCOMPARE(TextExpression::parse(QStringLiteral("[twice(Master.\"qty\")]")).evaluate(Context()), QStringLiteral("1212"));
        const FunctionInfo *found = FunctionRegistry::find(QStringLiteral("TWICE"));
        QVERIFY(found);
        QCOMPARE(found->category, QStringLiteral("测试"));
        QVERIFY(FunctionRegistry::categories().contains(QStringLiteral("测试")));
        f.argumentKinds = QStringLiteral("X");
        QVERIFY(!FunctionRegistry::registerFunction(f));
    }

    void chineseMoney_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << 0.0 << "零元整";
        // With no whole yuan, the 元 part is left out altogether instead of being written as zero.
        QTest::newRow("0.05") << 0.05 << "伍分";
        QTest::newRow("0.5") << 0.5 << "伍角整";
        QTest::newRow("10") << 10.0 << "壹拾元整";
        QTest::newRow("105") << 105.0 << "壹佰零伍元整";
        QTest::newRow("1005") << 1005.0 << "壹仟零伍元整";
        // The empty 角 place between 元 and 分 is marked by 零. With 分 present, the closing 整 is
        // dropped.
        QTest::newRow("1.05") << 1.05 << "壹元零伍分";
        QTest::newRow("100000") << 100000.0 << "壹拾万元整";
        // Digits are read in groups of four: 1001 before 万, then 0001. The three leading zeros of
        // the second group collapse into a single 零.
        QTest::newRow("10010001.5") << 10010001.5 << "壹仟零壹万零壹元伍角整";
        // The whole 万 group is zero, so its unit is not written, and the seven zeros still give
        // just one 零.
        QTest::newRow("100000001") << 100000001.0 << "壹亿零壹元整";
        QTest::newRow("1234567.89") << 1234567.89 << "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分";
        QTest::newRow("negative") << -1005.2 << "负壹仟零伍元贰角整";
        // Half up on the decimal amount, whatever the double's binary error.
        QTest::newRow("2.675") << 2.675 << "贰元陆角捌分";
        // Rounding to 1.00 carries from the 分 through to the 元, so the words must be made from the
        // rounded amount.
        QTest::newRow("0.995") << 0.995 << "壹元整";
        QTest::newRow("1.005") << 1.005 << "壹元零壹分";
        // Guards against rounding twice: going to 1.005 first and then to cents would wrongly give
        // 1.01.
        QTest::newRow("1.0049") << 1.0049 << "壹元整";
        // Half up applies to the size of the amount, with the sign put in front afterwards: -2.68,
        // not -2.67.
        QTest::newRow("-2.675") << -2.675 << "负贰元陆角捌分";
        QTest::newRow("largest") << 999999999999.99 << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    }

    void chineseMoney()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(ChineseMoney::words(amount), words);
    }

    void chineseMoneyTooLarge()
    {
        QVERIFY_THROWS_EXCEPTION(ReportError, ChineseMoney::words(1e12));
        // The value itself is below 1e12, so a range check on the unrounded amount alone would let
        // it pass.
        QVERIFY_THROWS_EXCEPTION(ReportError, ChineseMoney::words(999999999999.995)); // rounds to the limit
        QVERIFY_THROWS_EXCEPTION(ReportError, ChineseMoney::words(std::numeric_limits<double>::infinity()));
    }
};

QTEST_GUILESS_MAIN(TestExpression)
#include "tst_expression.moc"
