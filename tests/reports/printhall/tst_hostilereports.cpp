/*
 * Renders report templates whose expressions produce huge texts and checks that the renderer
 * prints the expected length or refuses with an error. Each data row supplies an expression and
 * the expected outcome, which the test renders over a 20-row data set. Peak memory is checked
 * after either outcome, and since that figure covers the whole process, it also includes the rows
 * run before.
 */
#include <tests/support/ProbeTemplate.h>

#include <reports/printhall/TMyFunctionLibrary.h>

#include <reports/engine/ReportError.h>
#include <reports/engine/ReportRenderer.h>
#include <reports/engine/TableDataSet.h>

#include <QTest>

#include <sys/resource.h>

using namespace Rpt;

namespace {

QString repeated(const QString &term, int times, const QString &separator = QStringLiteral("+"))
{
    QStringList terms;
    for (int i = 0; i < times; ++i)
        terms << term;
    return terms.join(separator);
}

// Linux reports ru_maxrss in kilobytes, as the high-water mark since the process started, so it
// does not fall when memory is released.
qint64 peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Templates written to exhaust the renderer: each is answered (laid out or
// refused with the expression named) at once, per row and per object, with
// memory bounded. The test's watchdog (QTEST_FUNCTION_TIMEOUT) ends a hang.
class TestHostileReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TMyFunctionLibrary::registerFunctions(); }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");   // of a text object in each row
        QTest::addColumn<QString>("result"); // "error:" and part of the message, or the printed length
        const QString r = QStringLiteral("REPLICATE('x',100000)");

        QTest::newRow("332 joined replicates") << u'[' + repeated(r, 332) + u']' << "error:文本超过";
        QTest::newRow("numeric-looking joined replicates")
            << u'[' + repeated(QStringLiteral("REPLICATE('1',100000)"), 332) + u']' << "error:文本超过";
        // 10 x 100000 characters is still laid out, while the 15 separate parts in the next row,
        // 1500000 together, are refused although no part is longer than 100000.
        QTest::newRow("ten joined replicates") << u'[' + repeated(r, 10) + u']' << "1000000";
        QTest::newRow("many parts of one text") << repeated(u'[' + r + u']', 15, {}) << "error:文本超过";
        QTest::newRow("number and a long text") << "[1+REPLICATE('9',100000)]" << "100001";
        QTest::newRow("long texts compared")
            << "[" + repeated(r, 10) + "=" + repeated(r, 10) + "]" << "1";
        QTest::newRow("replicate of a replicate") << "[REPLICATE(REPLICATE('ab',50000),100000)]" << "error:结果过长";
        // Three lengths of 1000000 add up to 3000000, which prints as 7 characters.
        QTest::newRow("lengths summed") << "[" + repeated(QStringLiteral("LENGTH(") + repeated(r, 10) + u')', 3) + "]"
                                        << "7";
    }

    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);

        const ReportTemplate t = masterBandTemplate(text, 2);
        TableDataSet master({QStringLiteral("b_id")});
        for (int i = 0; i < 20; ++i)
            master.addRow({i});

        ReportRenderer renderer(t);
        renderer.setDataSet(QStringLiteral("Master"), &master);
        try {
            const PreparedReport report = renderer.render();
            QVERIFY2(!result.startsWith(QLatin1String("error:")), "laid out");
            QCOMPARE(report.pages.first().items.first().text.size(), result.toInt());
        } catch (const ReportError &e) {
            QVERIFY2(result.startsWith(QLatin1String("error:")), qPrintable(e.message().left(200)));
            // mid(6) drops the six characters of "error:" and leaves the expected part of the
            // message.
            QVERIFY2(e.message().contains(result.mid(6)), qPrintable(e.message().left(200)));
            QVERIFY(e.message().contains(QStringLiteral("REPLICATE(")));
        }
        // 1024 * 1024 KB is 1 GB.
        QVERIFY2(peakMemoryKb() < 1024 * 1024, qPrintable(QString::number(peakMemoryKb())));
    }
};

QTEST_GUILESS_MAIN(TestHostileReports)
#include "tst_hostilereports.moc"
