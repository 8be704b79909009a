#include <tests/support/ListTables.h>
#include <tests/support/OwnCompany.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/TDMObj.h>
#include <masterdata/TCustfrm.h>
#include <platform/DialogService.h>
#include <platform/LibraryLoader.h>
#include <platform/MdiWorkspace.h>
#include <platform/ModuleEntries.h>
#include <platform/Session.h>
#include <reports/engine/ReportDesigner.h>
#include <reports/engine/ReportExport.h>
#include <reports/engine/ReportPreview.h>
#include <trade/quotaline/TQuotefrm.h>
#include <views/listvane/Listvane.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using Vel::DialogService;

namespace {

QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report window that a preview or print button opened last.
QWidget *reportWindow()
{
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("报表选择"))
            found = w;
    return found;
}

QStringList listedTitles(QWidget *window)
{
    QStringList titles;
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("vGrid"));
    for (int row = 0; row < grid->rowCount(); ++row)
        titles << grid->item(row, 0)->text();
    return titles;
}

// Presses "预览" and exports the preview to a PDF; returns the PDF's text.
QString previewToPdf(QWidget *window, const QString &file)
{
    DialogService::queueDialog([&file](QDialog *d) {
        auto *preview = qobject_cast<Rpt::ReportPreview *>(d);
        QVERIFY(preview);
        DialogService::queueFileName(file);
        QVERIFY(preview->exportTo(Rpt::ReportExport::Format::Pdf));
        d->accept();
    });
    window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    return pdfText(file);
}

} // namespace

// The preview and print buttons of the forms and the list window reach the
// report centre, which prints what they hand over with the own company.
class TestPreviewJoin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
        m_db->makeCurrent();
        m_company = ensureOwnCompany(*m_db);
        m_fixture = std::make_unique<SqlFixture>(*m_db);
        m_owner = std::make_unique<QObject>();
        CreateDataModule(m_owner.get());
        Vel::Session::instance().setUserId(QStringLiteral("admin"));
    }

    void init() { DialogService::reset(); }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("报表选择"))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(DialogService::pendingSteps(), 0);
    }

    // A customer's card previewed and exported to PDF; then designed as a
    // copy saved to a file, which leaves the delivered template alone.
    void customerCard()
    {
        std::unique_ptr<TCustfrm> form(
            TMasterForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
        form->show();
        form->findChild<QToolButton *>(QStringLiteral("SpeedButton6"))->click();
        QWidget *window = reportWindow();
        QVERIFY(window);
        QCOMPARE(listedTitles(window), QStringList{QStringLiteral("客户资料卡")});

        QTemporaryDir dir;
        const QString text = previewToPdf(window, dir.filePath(QStringLiteral("card.pdf")));
        QVERIFY2(text.contains(QStringLiteral("上海华联贸易有限公司")), qPrintable(text));
        QVERIFY(text.contains(m_company));
        QVERIFY(text.contains(QStringLiteral("王海"))); // a contact from the detail set

        const QVariant before = m_fixture->value(QStringLiteral("select b_ReportContent from s_report where b_ChineseName='客户资料'"));
        const QString copy = dir.filePath(QStringLiteral("copy.rmf"));
        const QString copyPdf = dir.filePath(QStringLiteral("copy.pdf"));
        DialogService::queueDialog([&](QDialog *d) {
            auto *designer = qobject_cast<Rpt::ReportDesigner *>(d);
            QVERIFY(designer);
            designer->selectObject(1, -1);
            designer->addObject(Rpt::ReportObject::Type::Text);
            designer->setObjectText(QStringLiteral("副本"));
            DialogService::queueFileName(copy);
            QVERIFY(designer->saveAs());
            DialogService::queueDialog([&copyPdf](QDialog *p) {
                DialogService::queueFileName(copyPdf);
                QVERIFY(qobject_cast<Rpt::ReportPreview *>(p)->exportTo(Rpt::ReportExport::Format::Pdf));
                p->accept();
            });
            designer->preview();
            DialogService::queueButton(QMessageBox::No); // leave without storing
            d->reject();
        });
        window->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        const QString copyText = pdfText(copyPdf);
        QVERIFY2(copyText.contains(QStringLiteral("副本")), qPrintable(copyText));
        QVERIFY(copyText.contains(QStringLiteral("上海华联贸易有限公司")));
        QVERIFY(copyText.contains(m_company));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(m_fixture->value(QStringLiteral("select b_ReportContent from s_report where b_ChineseName='客户资料'")),
                 before);
        QVERIFY(form->close());
    }

    // The quotation prints its header, lines, the amount in words and the
    // own company.
    void quotation()
    {
        std::unique_ptr<TQuotefrm> form(TRecordForm::CreateForRecord<TQuotefrm>(
            nullptr, QStringLiteral("mod"), QStringLiteral("BJ202611-0001"), QStringLiteral("#")));
        form->show();
        form->findChild<QToolButton *>(QStringLiteral("SpeedButton6"))->click();
        QWidget *window = reportWindow();
        QVERIFY(window);
        QCOMPARE(listedTitles(window), QStringList{QStringLiteral("外销报价单")});
        QTemporaryDir dir;
        const QString text = previewToPdf(window, dir.filePath(QStringLiteral("quote.pdf")));
        QVERIFY2(text.contains(QStringLiteral("BJ202611-0001")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("上海华联贸易有限公司")));
        QVERIFY(text.contains(QStringLiteral("SAY TOTAL USD")));
        QVERIFY(text.contains(m_company));
        QVERIFY(form->close());
    }

    // The list prints the rows it shows; after the list window has closed
    // the report window still prints the last statement it handed over.
    void listWindow()
    {
        QMdiArea area;
        area.show();
        Vel::MdiWorkspace::setArea(&area);
        ShowViewFrm(qApp, QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"), QStringLiteral("客户资料一览表"));
        QCOMPARE(area.subWindowList().size(), 1);
        QWidget *list = area.subWindowList().first()->widget();
        ListTables::select(list->findChild<QTreeWidget *>(QStringLiteral("TreeView1")), QStringLiteral("01"));
        list->findChild<QAbstractButton *>(QStringLiteral("SpeedButton5"))->click();
        QWidget *window = reportWindow();
        QVERIFY(window);
        QCOMPARE(listedTitles(window), QStringList{QStringLiteral("客户资料一览表")});
        QTemporaryDir dir;
        QString text = previewToPdf(window, dir.filePath(QStringLiteral("list.pdf")));
        QVERIFY2(text.contains(QStringLiteral("宁波海天进出口公司")), qPrintable(text));
        QVERIFY(text.contains(m_company));

        area.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        text = previewToPdf(window, dir.filePath(QStringLiteral("again.pdf")));
        QVERIFY2(text.contains(QStringLiteral("宁波海天进出口公司")), qPrintable(text));
        Vel::MdiWorkspace::setArea(nullptr);
    }

    // The report centre's menu command opens the configuration window.
    void manageReport()
    {
        Vel::LibraryLoader printhall(QStringLiteral("Printhall"));
        const auto manage = printhall.entry<Vel::Entries::NoArguments>("ManageReport");
        QVERIFY(manage);
        printhall.keepLoaded();
        manage();
        QWidget *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("报表配置"))
                found = w;
        QVERIFY(found);
        found->close();
    }

private:
    TestIsolation m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
    QString m_company;
};

QTEST_MAIN(TestPreviewJoin)
#include "tst_previewjoin.moc"
