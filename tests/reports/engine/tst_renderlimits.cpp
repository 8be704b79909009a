/*
 * Checks that a long layout can be stopped by a limit, by the progress callback or by the user,
 * and that the report still works afterwards. Generated rows are passed by address as the data set
 * Master, so they are declared before the renderer or report that reads them. Dialogs are answered
 * by queueing replies at DialogService before the call that opens them; what was shown is taken
 * from it afterwards. That service is shared state.
 */
#include <tests/support/ProbeTemplate.h>
#include <tests/support/TestIsolation.h>

#include <platform/windows/DialogService.h>
#include <reports/engine/PageSetupDialog.h>
#include <reports/engine/RenderCancelled.h>
#include <reports/engine/Report.h>
#include <reports/engine/ReportPreview.h>
#include <reports/engine/ReportRenderer.h>
#include <reports/engine/TableDataSet.h>

#include <QCheckBox>
#include <QTest>

using namespace Rpt;
using Vel::DialogService;

namespace {

// A list of the rows of Master, about forty to a page.
ReportTemplate listTemplate(const QString &line = QStringLiteral("客户 [Master.\"b_name\"]"))
{
    return masterBandTemplate(line);
}

// Numbering starts at 1, so the last of 400 rows is 客户400, the text a later test searches for.
TableDataSet rows(int count)
{
    TableDataSet set({QStringLiteral("b_name")});
    for (int i = 1; i <= count; ++i)
        set.addRow({QStringLiteral("客户%1").arg(i)});
    return set;
}

} // namespace

class TestRenderLimits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and data row, so queued answers left over from
    // one cannot reach the next.
    void init() { DialogService::reset(); }

    // A layout beyond a limit stops and says which one.
    void limitsStopTheLayout_data()
    {
        QTest::addColumn<int>("maxPages");
        QTest::addColumn<qsizetype>("maxBytes");
        QTest::addColumn<int>("maxTimeMs");
        QTest::addColumn<QString>("message");

        const qsizetype bytes = PreparedReport::maxBytes;
        // Each row tightens one limit and leaves the other two wide, so the message shows which
        // one stopped the layout.
        QTest::newRow("pages") << 3 << bytes << 60000 << "报表超过 3 页";
        QTest::newRow("content") << 10000 << qsizetype(64 * 1024) << 60000 << "报表内容超过";
        // Zero means the time is already used up, not that there is no limit, so the outcome does
        // not hang on the machine's speed.
        QTest::newRow("time") << 10000 << bytes << 0 << "报表生成超过 0 秒";
    }

    void limitsStopTheLayout()
    {
        QFETCH(int, maxPages);
        QFETCH(qsizetype, maxBytes);
        QFETCH(int, maxTimeMs);
        QFETCH(QString, message);

        // At about forty rows to a page this makes some 25 pages, well past the limit of 3.
        const TableDataSet master = rows(1000);
        ReportRenderer renderer(listTemplate());
        renderer.setDataSet(QStringLiteral("Master"), &master);
        renderer.setLimits({maxPages, maxBytes, std::chrono::milliseconds(maxTimeMs)});
        try {
            renderer.render();
            QFAIL("the layout went past its limit");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }

        // Within the delivered limits the same report is laid out whole.
        renderer.setLimits({});
        // The renderer that has just thrown is used again, so a stopped layout must leave nothing
        // behind that spoils the next one.
        QVERIFY(renderer.render().pages.size() > 3);
    }

    void progressIsToldAndCanStopTheLayout()
    {
        const TableDataSet master = rows(500);
        ReportRenderer renderer(listTemplate());
        renderer.setDataSet(QStringLiteral("Master"), &master);
        int calls = 0, lastRow = -1, lastPages = 0;
        bool ordered = true;
        // Returning false asks the layout to stop. That happens on call 300, and no further call
        // may follow. Row and page counts may repeat between calls but must not fall.
        renderer.setProgress([&](int pages, int rowsDone, int total) {
            ordered = ordered && total == 500 && rowsDone >= lastRow && pages >= lastPages;
            lastRow = rowsDone;
            lastPages = pages;
            return ++calls < 300;
        });
        QVERIFY_THROWS_EXCEPTION(RenderCancelled, renderer.render());
        QCOMPARE(calls, 300);
        QVERIFY(ordered);
        QVERIFY(lastPages > 1);
        // With 300 calls, this range means roughly one call a row, leaving room for up to fifty
        // that do not advance the row.
        QVERIFY(lastRow >= 250 && lastRow < 300);
    }

    // The user stops a long preview: no error, no preview, and the next
    // preview of the same report shows all of it.
    void cancelledPreviewShowsNothing()
    {
        const TableDataSet master = rows(2000);
        Report report(listTemplate());
        report.setDataSet(QStringLiteral("Master"), &master);

        // Queued beforehand because showPreview does the layout itself and returns only when all
        // is over.
        DialogService::queueProgressCancel(100);
        QVERIFY(!report.showPreview());
        QList<DialogService::Shown> shown = DialogService::takeShown();
        // A single entry, the progress, rules out both an error box and a preview window.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, DialogService::Kind::Progress);
        QVERIFY(shown.first().answered);

        int pages = 0;
        // Runs while the preview is open; accepting the dialog is what lets showPreview return,
        // after which pages is read.
        DialogService::queueDialog([&pages](QDialog *dialog) {
            pages = int(qobject_cast<ReportPreview *>(dialog)->report().pages.size());
            dialog->accept();
        });
        QVERIFY(report.showPreview());
        shown = DialogService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, QStringLiteral("Rpt::ReportPreview"));
        // 2000 rows at about forty a page come to some fifty pages, so more than 40 means the
        // layout was not cut short.
        QVERIFY(pages > 40);
    }

    // A new page setup whose layout the user stops keeps the pages shown,
    // and the preview goes on working.
    void cancelledRelayoutKeepsThePreview()
    {
        const TableDataSet master = rows(400);
        Report report(listTemplate());
        report.setDataSet(QStringLiteral("Master"), &master);

        // Set on the last steps of the callback: a failed check inside it returns only from the
        // callback, so this flag proves that it ran through.
        bool checked = false;
        DialogService::queueDialog([&checked](QDialog *dialog) {
            auto *preview = qobject_cast<ReportPreview *>(dialog);
            // A copy, since the preview's own report is replaced by the second change below.
            const PreparedReport before = preview->report();
            preview->setCurrentPage(3);

            // Two answers for one call: the first fills in the page setup dialog, the second stops
            // the layout that it starts.
            DialogService::queueDialogFields({{QStringLiteral("landscapeCheck"), true}});
            DialogService::queueProgressCancel(50);
            preview->changePageSetup();
            QCOMPARE(preview->report().pages.size(), before.pages.size());
            QCOMPARE(preview->report().page.landscape, false);
            QCOMPARE(preview->currentPage(), 3);
            // Row 400 is the last, so finding it on the last page shows that the old pages are
            // complete and can still be searched.
            QVERIFY(preview->find(QStringLiteral("客户400")));
            QCOMPARE(preview->currentPage(), int(before.pages.size()) - 1);

            // Not stopped, the same change lays the report out anew.
            DialogService::queueDialogFields({{QStringLiteral("landscapeCheck"), true}});
            preview->changePageSetup();
            QCOMPARE(preview->report().page.landscape, true);
            // A landscape page is lower and holds fewer rows, so the same list needs more pages.
            QVERIFY(preview->report().pages.size() > before.pages.size());
            checked = true;
            dialog->accept();
        });
        QVERIFY(report.showPreview());
        QVERIFY(checked);
        for (const DialogService::Shown &s : DialogService::takeShown())
            QVERIFY2(s.kind != DialogService::Kind::Error, qPrintable(s.text));
    }

private:
    // As a member it is constructed before the first test runs and destroyed after the last.
    TestIsolation m_isolation;
};

QTEST_MAIN(TestRenderLimits)
#include "tst_renderlimits.moc"
