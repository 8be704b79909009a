#include <reports/printhall/TMyFunctionLibrary.h>

#include <reports/engine/ReportError.h>
#include <reports/engine/TextExpression.h>
#include <reports/engine/ExpressionContext.h>

#include <QTest>

namespace {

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
    void initTestCase() { TMyFunctionLibrary::registerFunctions(); }

    // Every example keeps its blanks exactly; the last rows are the mended
    // cases (a hundred million joined by a blank, errors instead of words).
    void functions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        QTest::newRow("0") << "MONEYTOUSD('0')" << "SAY TOTAL USD  ONLY.";
        QTest::newRow("105") << "MONEYTOUSD('105')" << "SAY TOTAL USD ONE HUNDRED AND FIVE ONLY.";
        QTest::newRow("1005") << "MONEYTOUSD('1005')" << "SAY TOTAL USD ONE THOUSAND  AND FIVE ONLY.";
        QTest::newRow("12.05") << "MONEYTOUSD('12.05')" << "SAY TOTAL USD  TWELVE  AND CENTS FIVE ONLY.";
        QTest::newRow("1234567.89") << "MONEYTOUSD(1234567.89)"
                                    << "SAY TOTAL USD ONE MILLION TWO HUNDRED  THIRTY FOUR THOUSAND FIVE HUNDRED AND  "
                                       "SIXTY SEVEN AND CENTS EIGHTY NINE ONLY.";
        QTest::newRow("23") << "MONEYTOUSD('23')" << "SAY TOTAL USD  TWENTY THREE ONLY.";
        QTest::newRow("300.5") << "MONEYTOUSD('300.5')" << "SAY TOTAL USD THREE HUNDRED AND CENTS FIFTY  ONLY.";
        QTest::newRow("below a dollar") << "MONEYTOUSD('0.75')" << "SAY TOTAL USD  AND CENTS SEVENTY FIVE ONLY.";
        QTest::newRow("105,000,000") << "MONEYTOUSD('105000000')" << "SAY TOTAL USD ONE HUNDRED FIVE MILLION  ONLY.";
        QTest::newRow("replicate") << "REPLICATE('-', 3)" << "---";
        QTest::newRow("replicate zero") << "REPLICATE('ab', 0)" << "";
        QTest::newRow("replicate negative") << "REPLICATE('ab', -2)" << "";
        QTest::newRow("ten digits") << "MONEYTOUSD('1000000000')" << "error:超过九位整数";
        QTest::newRow("negative") << "MONEYTOUSD('-5')" << "error:不能写负数金额";
        QTest::newRow("no number") << "MONEYTOUSD('abc')" << "error:“abc”不是金额";
        QTest::newRow("replicate too long") << "REPLICATE('x', 1000000000)" << "error:结果过长";
    }

    void functions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        try {
            const QString text =
                Rpt::TextExpression::parse(QStringLiteral("[%1]").arg(expression)).evaluate(NoData());
            QCOMPARE(text, result);
        } catch (const Rpt::ReportError &e) {
            QVERIFY2(result.startsWith(QLatin1String("error:")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(result.mid(6)), qPrintable(e.message()));
            QVERIFY(e.message().contains(expression)); // the expression is named
        }
    }
};

QTEST_GUILESS_MAIN(TestReportFunctions)
#include "tst_reportfunctions.moc"
