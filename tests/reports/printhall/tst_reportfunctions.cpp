/*
 * Checks the report functions MONEYTOUSD and REPLICATE by evaluating them inside report text, as a
 * template would. Each data row holds an expression and its expected text; an expected text that
 * starts with "error:" means evaluation must throw a ReportError instead. The functions are
 * registered once before the first row, and a context without data stands behind the expressions.
 */
#include <reports/printhall/TMyFunctionLibrary.h>

#include <reports/engine/ReportError.h>
#include <reports/engine/TextExpression.h>
#include <reports/engine/ExpressionContext.h>

#include <QTest>

namespace {

// Answers each lookup with an invalid QVariant. A data field such as Master."TotalAmount"
// therefore reads as null, which the "null amount" row needs.
class NoData : public Rpt::ExpressionContext
{
public:
    QVariant field(const QString &, const QString &) const override { return {}; }
    QVariant variable(const QString &) const override { return {}; }
    QVariant aggregate(const void *) const override { return {}; }
};

} // namespace

class TestReportFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Must come before the first expression is evaluated, since the rows call these functions by
    // name.
    void initTestCase() { TMyFunctionLibrary::registerFunctions(); }

    // One blank between words, also where a tens word meets a scale word
    // or "AND"; a hundred million stays joined to its millions by a blank.
    // The cents round half up on the decimal amount, as the Chinese words do.
    void functions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        QTest::newRow("0") << "MONEYTOUSD('0')" << "SAY TOTAL USD ONLY.";
        QTest::newRow("105") << "MONEYTOUSD('105')" << "SAY TOTAL USD ONE HUNDRED AND FIVE ONLY.";
        QTest::newRow("1005") << "MONEYTOUSD('1005')" << "SAY TOTAL USD ONE THOUSAND AND FIVE ONLY.";
        QTest::newRow("12.05") << "MONEYTOUSD('12.05')" << "SAY TOTAL USD TWELVE AND CENTS FIVE ONLY.";
        QTest::newRow("1234567.89") << "MONEYTOUSD(1234567.89)"
                                    << "SAY TOTAL USD ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED AND "
                                       "SIXTY SEVEN AND CENTS EIGHTY NINE ONLY.";
        QTest::newRow("23") << "MONEYTOUSD('23')" << "SAY TOTAL USD TWENTY THREE ONLY.";
        QTest::newRow("215") << "MONEYTOUSD('215')" << "SAY TOTAL USD TWO HUNDRED AND FIFTEEN ONLY.";
        QTest::newRow("nine digits") << "MONEYTOUSD('465123456')"
                                     << "SAY TOTAL USD FOUR HUNDRED SIXTY FIVE MILLION ONE HUNDRED TWENTY THREE "
                                        "THOUSAND FOUR HUNDRED AND FIFTY SIX ONLY.";
        QTest::newRow("300.5") << "MONEYTOUSD('300.5')" << "SAY TOTAL USD THREE HUNDRED AND CENTS FIFTY ONLY.";
        QTest::newRow("below a dollar") << "MONEYTOUSD('0.75')" << "SAY TOTAL USD AND CENTS SEVENTY FIVE ONLY.";
        QTest::newRow("105,000,000") << "MONEYTOUSD('105000000')" << "SAY TOTAL USD ONE HUNDRED FIVE MILLION ONLY.";
        QTest::newRow("106,000,000") << "MONEYTOUSD(106000000)" << "SAY TOTAL USD ONE HUNDRED SIX MILLION ONLY.";
        // As a binary double 2.675 lies slightly below its decimal value, so rounding the double
        // would give 67 cents. Rounding the decimal gives 2.68.
        QTest::newRow("2.675 half up") << "MONEYTOUSD(2.675)" << "SAY TOTAL USD TWO AND CENTS SIXTY EIGHT ONLY.";
        // Rounds to 1.00: the carry reaches the dollars, and the cents part disappears.
        QTest::newRow("0.995 to a dollar") << "MONEYTOUSD('0.995')" << "SAY TOTAL USD ONE ONLY.";
        QTest::newRow("3 x 0.335") << "MONEYTOUSD(3 * 0.335)" << "SAY TOTAL USD ONE AND CENTS ONE ONLY.";
        QTest::newRow("1.005") << "MONEYTOUSD('1.005')" << "SAY TOTAL USD ONE AND CENTS ONE ONLY.";
        // Rounded in one step to 1.00. Going through three decimals first would give 1.005 and
        // then 1.01.
        QTest::newRow("1.0049") << "MONEYTOUSD('1.0049')" << "SAY TOTAL USD ONE ONLY.";
        QTest::newRow("replicate") << "REPLICATE('-', 3)" << "---";
        QTest::newRow("replicate zero") << "REPLICATE('ab', 0)" << "";
        QTest::newRow("replicate negative") << "REPLICATE('ab', -2)" << "";
        QTest::newRow("ten digits") << "MONEYTOUSD('1000000000')" << "error:超过九位整数";
        // Has nine integer digits as written but becomes 1000000000.00 after rounding, so the
        // limit has to apply to the rounded amount.
        QTest::newRow("rounds to ten digits") << "MONEYTOUSD('999999999.996')" << "error:超过九位整数";
        QTest::newRow("huge") << "MONEYTOUSD('1e300')" << "error:超过九位整数";
        QTest::newRow("negative") << "MONEYTOUSD('-5')" << "error:不能写负数金额";
        // An empty or null amount prints nothing, unlike '0', which is written out, and 'abc',
        // which is an error.
        QTest::newRow("empty amount") << "MONEYTOUSD('')" << "";
        QTest::newRow("null amount") << "MONEYTOUSD(Master.\"TotalAmount\")" << "";
        QTest::newRow("no number") << "MONEYTOUSD('abc')" << "error:“abc”不是金额";
        QTest::newRow("replicate too long") << "REPLICATE('x', 1000000000)" << "error:结果过长";
    }

    // The row's prefix decides which outcome is right. An expected error that is not thrown fails
    // at the comparison, because the text cannot equal "error:..."; an unexpected one fails in the
    // handler, which shows its message.
    void functions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        try {
            // The brackets turn the bare expression into a field of a report text, the form that
            // parse() evaluates.
            const QString text =
                Rpt::TextExpression::parse(QStringLiteral("[%1]").arg(expression)).evaluate(NoData());
            QCOMPARE(text, result);
        } catch (const Rpt::ReportError &e) {
            QVERIFY2(result.startsWith(QLatin1String("error:")), qPrintable(e.message()));
            // Drops the six characters of "error:" and looks for the rest within the message,
            // which may say more.
            QVERIFY2(e.message().contains(result.mid(6)), qPrintable(e.message()));
            QVERIFY(e.message().contains(expression)); // the expression is named
        }
    }
};

// No widget is involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestReportFunctions)
#include "tst_reportfunctions.moc"
