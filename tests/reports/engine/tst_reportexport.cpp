/*
 * Renders one long grid report and writes it in the export formats, then reads the files back to
 * see that text, page count and picture size survive. initTestCase() fills m_report once, and most
 * tests export that same report into the temporary folder m_dir. PDF and Excel files are examined
 * with pdftotext, pdftoppm and unzip through run(), while HTML, SVG and pictures are read directly
 * with Qt. Other tests cover the print dialog, the start folder, failing writes and the saved form
 * of a prepared report.
 */
#include <tests/support/TestIsolation.h>

#include <reports/engine/ReportError.h>
#include <reports/engine/ReportExport.h>
#include <reports/engine/ReportPreview.h>
#include <reports/engine/ReportRenderer.h>
#include <reports/engine/TableDataSet.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>

#include <platform/windows/DialogService.h>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Rpt;

namespace {

// Returns the program's standard output, or a "<failed: ...>" text holding its error output when
// it does not start, takes over 60 seconds or exits with a nonzero code. A failure therefore shows
// up in the caller's text check instead of needing a separate flag.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. Row i has the amount 10 * i, so the column adds up to 10 *
    // 1000 * 1001 / 2 = 5,005,000, the total that pdfKeepsText() looks for.
    void initTestCase()
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 1000; ++i)
            rows << QVariantList{QStringLiteral("上海客户%1").arg(i), i * 10.0};
        m_data = TableDataSet({QStringLiteral("b_name"), QStringLiteral("amount")}, rows);
        m_company = TableDataSet({QStringLiteral("b_name")}, {{QStringLiteral("维尔莫拉进出口有限公司")}});
        ReportTemplate t = ReportTemplate::newGrid();
        t.gridTitle = QStringLiteral("[Company.\"b_name\"] 客户资料一览表");
        t.gridColumns << GridColumn{QStringLiteral("客户名称"), QStringLiteral("[Master.\"b_name\"]"), 60, 1, {}, {}}
                      << GridColumn{QStringLiteral("金额"), QStringLiteral("[Master.\"amount\"]"), 30, 2,
                                    QStringLiteral("#,##0.00"), QStringLiteral("[SUM(Master.\"amount\")]")};
        ReportRenderer renderer(t);
        renderer.setDataSet(QStringLiteral("Master"), &m_data);
        renderer.setDataSet(QStringLiteral("Company"), &m_company);
        m_report = renderer.render();
        // Later tests depend on the length: the HTML test needs a third page to link to, and the
        // Excel test needs more than ten pages to fill several sheets.
        QVERIFY(m_report.pages.size() > 20);
    }

    void pdfKeepsText()
    {
        const QString file = m_dir.filePath(QStringLiteral("客户.pdf"));
        ReportExport::toPdf(m_report, file);
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("维尔莫拉进出口有限公司 客户资料一览表")), qPrintable(text.left(300)));
        // The trailing space tells customer 1 from 10, 100 and 1000. It is there because -layout
        // fills the gap between columns with spaces.
        QVERIFY(text.contains(QStringLiteral("上海客户1 ")));
        QVERIFY(text.contains(QStringLiteral("上海客户1000")));
        QVERIFY(text.contains(QStringLiteral("5,005,000.00"))); // the summed amounts
        // pdftotext ends each page with a form feed, so counting them counts the pages.
        QCOMPARE(text.count(u'\f'), m_report.pages.size());
        // The first page rendered to a picture shows ink where the title is.
        const QString png = m_dir.filePath(QStringLiteral("page"));
        // pdftoppm writes its picture to a file and nothing to standard output, so an empty result
        // means success; run() returns a non-empty text on failure.
        QVERIFY(run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                file, png})
                    .isEmpty());
        // pdftoppm pads the page number to the digits of the page count, which gives -01 for a
        // report of 21 to 99 pages. The unpadded name is tried as a fallback.
        QImage image(png + QStringLiteral("-01.png"));
        if (image.isNull())
            image.load(png + QStringLiteral("-1.png"));
        QVERIFY(!image.isNull());
        // 210 mm / 25.4 * 50 is 413.4 and 297 mm / 25.4 * 50 is 584.6; the tolerance of one pixel
        // allows rounding either way.
        QVERIFY(qAbs(image.width() - 413) <= 1 && qAbs(image.height() - 585) <= 1); // A4 at 50 dpi
        int dark = 0;
        // At 50 dpi the rows 20 to 59 are a strip from about 10 to 30 mm below the top edge. Each
        // pixel darker than mid grey adds one to the count.
        for (int y = 20; y < 60; ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 100);
    }

    // Printing with the print dialog's default, all pages, prints them all.
    void printDialogPrintsAllPages()
    {
        const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
        ReportPreview preview(m_report);
        // This class has no init(), so answers and messages left by other tests are cleared here
        // before the new callback is queued.
        Vel::DialogService::reset();
        Vel::DialogService::queueDialog([&file](QDialog *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            QVERIFY(dialog);
            // Found by its object name inside Qt's own print dialog. Setting a file name there
            // sends the print to a PDF instead of a printer.
            auto *output = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(output);
            output->setText(file);
            dialog->accept();
        });
        QVERIFY(preview.print());
        const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QCOMPARE(text.count(u'\f'), m_report.pages.size());
        // Without -layout the name stands alone on its line, so the line break does what the space
        // does in pdfKeepsText() and keeps customer 10 from matching.
        QVERIFY2(text.contains(QStringLiteral("上海客户1\n")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("上海客户1000")));
    }

    // Without a documents folder, file dialogs start at home: the folder's
    // name would otherwise be offered as the file name.
    void fileDialogsStartInAFolderThatExists()
    {
        QTemporaryDir home;
        // The environment belongs to the whole process, so both values are kept and put back
        // before the other tests run.
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // QStandardPaths reads the user's folder settings from the configuration folder. Pointing
        // it into the temporary home keeps a documents folder set up on the machine from affecting
        // the result.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const QString withoutDocuments = ReportExport::startFolder();
        QDir(home.path()).mkdir(QStringLiteral("Documents"));
        const QString withDocuments = ReportExport::startFolder();
        qputenv("HOME", oldHome);
        // qgetenv() returns a null array for an unset variable and an empty one for a variable set
        // to nothing, so isNull() restores either state exactly.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        // Compared after the restore because a failing QCOMPARE returns at once and would leave
        // the temporary home in place.
        QCOMPARE(withoutDocuments, home.path());
        QCOMPARE(withDocuments, home.filePath(QStringLiteral("Documents")));
    }

    void excelTenPagesPerSheet()
    {
        const QString file = m_dir.filePath(QStringLiteral("客户.xlsx"));
        ReportExport::toExcel(m_report, file);
        const QString listing = run(QStringLiteral("unzip"), {QStringLiteral("-l"), file});
        // Adding 9 before the integer division rounds up: 20 pages give 29 / 10 = 2 sheets, 21
        // give 30 / 10 = 3.
        const int sheets = int((m_report.pages.size() + 9) / 10);
        QCOMPARE(listing.count(QStringLiteral("xl/worksheets/sheet")), sheets);
        const QString workbook = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/workbook.xml")});
        QVERIFY2(workbook.contains(QStringLiteral("第1-10页")), qPrintable(workbook));
        // An xlsx file can keep cell texts in one shared table and have the sheets refer to them
        // by index, so the texts are looked for there.
        const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
        QVERIFY(strings.contains(QStringLiteral("上海客户1000")));
        QVERIFY(strings.contains(QStringLiteral("客户名称")));
    }

    // The first page keeps the given file name and later ones get their number, counted from 1, as
    // a suffix. On page 2 the links to the first and the previous page are therefore the same.
    void htmlLinksPages()
    {
        const QString file = m_dir.filePath(QStringLiteral("list.html"));
        const QStringList files = ReportExport::toHtml(m_report, file);
        QCOMPARE(files.size(), m_report.pages.size());
        QCOMPARE(files.at(1), m_dir.filePath(QStringLiteral("list_2.html")));
        QFile second(files.at(1));
        QVERIFY(second.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(second.readAll());
        QVERIFY(html.contains(QStringLiteral("<a href=\"list.html\">第一页</a>")));
        QVERIFY(html.contains(QStringLiteral("<a href=\"list.html\">上一页</a>")));
        QVERIFY(html.contains(QStringLiteral("<a href=\"list_3.html\">下一页</a>")));
        QVERIFY(html.contains(QStringLiteral("<a href=\"list_%1.html\">最后一页</a>").arg(files.size())));
        QVERIFY(html.contains(QStringLiteral("上海客户")));
    }

    // Builds a one-item report by hand, without the renderer. The bold text has to reach the page,
    // while the script element and the onerror attribute must be gone.
    void richTextLosesScriptsInHtml()
    {
        PreparedReport r;
        r.styles << TextStyle();
        PageItem item;
        item.type = PageItem::Type::RichText;
        item.rect = QRectF(10, 10, 50, 10);
        item.text = QStringLiteral("<b>粗体</b><script>alert(1)</script><img src=\"http://x/y.png\" onerror=\"z()\">");
        r.pages << Page{{item}};
        const QStringList files = ReportExport::toHtml(r, m_dir.filePath(QStringLiteral("rich.html")));
        QFile f(files.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains(QStringLiteral("粗体")));
        QVERIFY(!html.contains(QStringLiteral("<script")));
        QVERIFY(!html.contains(QStringLiteral("onerror")));
    }

    // Qt Test calls this first and then runs imagesPerPage() once per row. The format travels as
    // an int and is cast back there.
    void imagesPerPage_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("jpeg") << int(ReportExport::Format::Jpeg);
        QTest::newRow("bmp") << int(ReportExport::Format::Bmp);
        QTest::newRow("svg") << int(ReportExport::Format::Svg);
    }

    void imagesPerPage()
    {
        QFETCH(int, format);
        // Works on a copy, since m_report is shared, and cuts it to two pages so that few large
        // pictures are written.
        PreparedReport two = m_report;
        two.pages = two.pages.mid(0, 2);
        const auto f = ReportExport::Format(format);
        const QString file = m_dir.filePath(QStringLiteral("page.") + ReportExport::suffix(f));
        const QStringList files = ReportExport::write(two, f, file);
        // pageFileName() counts from 0, so index 1 names the second page; the first page goes to
        // the given name itself.
        QCOMPARE(files, (QStringList{file, ReportExport::pageFileName(file, 1)}));
        for (const QString &name : files)
            QVERIFY(QFile(name).size() > 1000);
        if (f == ReportExport::Format::Svg) {
            QFile svg(file);
            QVERIFY(svg.open(QIODevice::ReadOnly));
            QVERIFY(QString::fromUtf8(svg.readAll()).contains(QStringLiteral("上海客户1")));
        } else {
            // 210 mm / 25.4 * 150 rounds to 1240 and 297 mm / 25.4 * 150 to 1754.
            QCOMPARE(QImage(file).size(), QSize(1240, 1754)); // A4 at 150 dpi
        }
    }

    void failedWriteIsReported_data()
    {
        QTest::addColumn<int>("format");
        // Steps through the enum values from 0 up to Html. A format placed after Html would not be
        // tested until this bound is moved.
        for (int f = 0; f <= int(ReportExport::Format::Html); ++f)
            QTest::newRow(qPrintable(ReportExport::suffix(ReportExport::Format(f)))) << f;
    }

    void failedWriteIsReported()
    {
        QFETCH(int, format);
        const auto f = ReportExport::Format(format);
        // The folder "missing" is never created, so the file cannot be opened in any format, and
        // write() must throw instead of returning.
        const QString file = m_dir.filePath(QStringLiteral("missing/out.") + ReportExport::suffix(f));
        try {
            ReportExport::write(m_report, f, file);
            QFAIL("written");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("无法写入文件")), qPrintable(e.message()));
        }
    }

    // Saving the loaded report must give the same bytes again, so a field lost or changed in
    // loading shows up as a difference. Input with an unknown format name is rejected by an
    // exception.
    void preparedReportRoundTrip()
    {
        const QByteArray bytes = m_report.save();
        const PreparedReport loaded = PreparedReport::load(bytes);
        QCOMPARE(loaded.pages.size(), m_report.pages.size());
        QCOMPARE(loaded.save(), bytes);
        QVERIFY_THROWS_EXCEPTION(ReportError, PreparedReport::load("{\"format\":\"x\"}"));
    }

private:
    TestIsolation m_isolation;
    QTemporaryDir m_dir;
    TableDataSet m_data, m_company;
    // Filled by initTestCase() and shared by the tests that follow, so a test that needs a
    // different report changes a copy.
    PreparedReport m_report;
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
