/*
 * Drives the forms and the list window through their buttons and reads the outcome from the
 * printed text. A click opens the report window, its preview is exported to a PDF, and pdftotext
 * turns that into text to search for the record and the own company. Dialogs are answered by steps
 * queued in DialogService, so a step has to be queued before the call that opens its dialog. The
 * tests share one database, created once, and those that store rows delete them again at their
 * end.
 */
#include <tests/support/ListTables.h>
#include <tests/support/OwnCompany.h>
#include <tests/support/ProbeTemplate.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/TDMObj.h>
#include <masterdata/TCompanyFrm.h>
#include <masterdata/TCustfrm.h>
#include <masterdata/TEmployeeFrm.h>
#include <platform/core/ModuleEntries.h>
#include <platform/core/Session.h>
#include <platform/system/LibraryLoader.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>
#include <reports/engine/ReportDesigner.h>
#include <reports/engine/ReportExport.h>
#include <reports/engine/ReportPreview.h>
#include <trade/buyledger/TStockfrm.h>
#include <trade/quotaline/TQuotefrm.h>
#include <views/listvane/Listvane.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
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

// The "-" sends the text to standard output, which is read as UTF-8 once the process has ended. If
// the tool cannot start or the file is not there, the result is empty, so a search for an expected
// text fails.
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
    // Null when no such window is visible, which the tests check before they use the result.
    return found;
}

// Titles come in grid order, so a comparison with the result also checks the order and that no
// further template is offered.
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
    // The step runs while the click below is being handled. It captures file by reference, which
    // holds because the dialog has been dealt with before this function returns.
    DialogService::queueDialog([&file](QDialog *d) {
        auto *preview = qobject_cast<Rpt::ReportPreview *>(d);
        QVERIFY(preview);
        // exportTo asks for the file name, so the answer has to be waiting before the call.
        DialogService::queueFileName(file);
        QVERIFY(preview->exportTo(Rpt::ReportExport::Format::Pdf));
        d->accept();
    });
    window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    return pdfText(file);
}

// The first message or dialog of that kind shown so far.
DialogService::Shown shownOf(DialogService::Kind kind)
{
    for (const DialogService::Shown &shown : DialogService::shown())
        if (shown.kind == kind)
            return shown;
    // An empty record, whose title and proposed name match none of the expected values.
    return {};
}

} // namespace

// The preview and print buttons of the forms and the list window reach the
// report centre, which prints what they hand over with the own company.
class TestPreviewJoin : public QObject
{
    Q_OBJECT

private slots:
    // The database is made current before the own company is looked up and the data module is
    // created. The company's name is kept, as the tests search the printed texts for it.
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

    // Starts each test without the queued answers and recorded dialogs of the one before.
    void init() { DialogService::reset(); }

    // Report windows stay open when their form closes, so they are closed here by title; otherwise
    // reportWindow() could find one from an earlier test. Deferred deletions are delivered at
    // once, as no event loop runs between the tests. A step still pending means that a dialog the
    // test expected did not appear, which fails the test.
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
        // The form gets no parent, so the unique_ptr owns it.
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
        // The preview is named by module and template title, whatever name
        // the template file holds, and proposes that name for the export.
        const QString title = QStringLiteral("客户资料 - 客户资料卡");
        // The first dialog recorded is the preview, here titled "报表预览 - 客户资料 - 客户资料卡", and the
        // file proposed is "客户资料 - 客户资料卡.pdf".
        QCOMPARE(shownOf(DialogService::Kind::Dialog).title, QStringLiteral("报表预览 - ") + title);
        QCOMPARE(QFileInfo(shownOf(DialogService::Kind::FileChoice).proposed).fileName(), title + QStringLiteral(".pdf"));
        // Empties the record, so that the list of proposed files further down holds just those of
        // the designer.
        DialogService::takeShown();

        // The stored template as it is before the designer opens, compared again at the end to
        // show that saving a copy left it unchanged.
        const QVariant before = m_fixture->value(QStringLiteral("select b_ReportContent from s_report where b_ChineseName='客户资料'"));
        const QString copy = dir.filePath(QStringLiteral("copy.rmf"));
        const QString copyPdf = dir.filePath(QStringLiteral("copy.pdf"));
        // One step plays the whole visit to the designer: add a text, save to a file, preview and
        // leave. The answers are queued one by one, each just before the call that asks for it, so
        // that none is taken by another dialog.
        DialogService::queueDialog([&](QDialog *d) {
            auto *designer = qobject_cast<Rpt::ReportDesigner *>(d);
            QVERIFY(designer);
            designer->selectObject(1, -1);
            designer->addObject(Rpt::ReportObject::Type::Text);
            // No object is named here: the call relies on addObject having left the new text
            // selected.
            designer->setObjectText(QStringLiteral("副本"));
            DialogService::queueFileName(copy);
            QVERIFY(designer->saveAs());
            // Queued from within the running step, because preview() opens a second dialog on top
            // of the designer.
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
        // Both files are proposed in the folder the first export went to.
        QStringList proposed;
        // The proposals are in the order they were made: the template from saveAs, then the PDF
        // from the preview. Unlike the first export, they carry the template title without the
        // module in front.
        for (const DialogService::Shown &shown : DialogService::takeShown())
            if (shown.kind == DialogService::Kind::FileChoice)
                proposed << shown.proposed;
        QCOMPARE(proposed, (QStringList{dir.filePath(QStringLiteral("客户资料卡.rmf")),
                                        dir.filePath(QStringLiteral("客户资料卡.pdf"))}));
        // The new text shows that the edited copy was printed, and the two company names that the
        // designer's preview uses the record handed over by the form.
        const QString copyText = pdfText(copyPdf);
        QVERIFY2(copyText.contains(QStringLiteral("副本")), qPrintable(copyText));
        QVERIFY(copyText.contains(QStringLiteral("上海华联贸易有限公司")));
        QVERIFY(copyText.contains(m_company));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(m_fixture->value(QStringLiteral("select b_ReportContent from s_report where b_ChineseName='客户资料'")),
                 before);
        // No answer is queued for this, so the form has to close without a question, as nothing in
        // it was changed.
        QVERIFY(form->close());
    }

    // The trade documents print their header, lines, the amount in words
    // and the own company (the purchase contract's buyer).
    void tradeDocument_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<QString>("key");
        // The trailing underscore is needed because template is a C++ keyword.
        QTest::addColumn<QString>("template_");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("quotation") << false << QStringLiteral("BJ202611-0001") << QStringLiteral("外销报价单")
                                   << QStringList{QStringLiteral("上海华联贸易有限公司"), QStringLiteral("SAY TOTAL USD")};
        // The amount in words reads 111,490.80: 壹拾壹万 is 110,000, 壹仟 1,000, 肆佰 400, 玖拾 90 and 捌角
        // 0.80.
        QTest::newRow("purchase contract")
            << true << QStringLiteral("CG202611-0001") << QStringLiteral("采购合同")
            << QStringList{QStringLiteral("绍兴华纺针织有限公司"), QStringLiteral("TS-102"),
                           QStringLiteral("壹拾壹万壹仟肆佰玖拾元捌角")};
    }

    void tradeDocument()
    {
        QFETCH(bool, purchase);
        QFETCH(QString, key);
        QFETCH(QString, template_);
        QFETCH(QStringList, expected);
        const QString mode = QStringLiteral("mod"), category = QStringLiteral("#");
        // Both branches of the conditional need a common type, so one is cast to the base class
        // and the other converts to it.
        std::unique_ptr<TTradeForm> form(purchase ? static_cast<TTradeForm *>(TRecordForm::CreateForRecord<TStockfrm>(
                                                        nullptr, mode, key, category))
                                                  : TRecordForm::CreateForRecord<TQuotefrm>(nullptr, mode, key, category));
        form->show();
        form->findChild<QToolButton *>(QStringLiteral("SpeedButton6"))->click();
        QWidget *window = reportWindow();
        QVERIFY(window);
        QCOMPARE(listedTitles(window), QStringList{template_});
        QTemporaryDir dir;
        const QString text = previewToPdf(window, dir.filePath(QStringLiteral("document.pdf")));
        // The key is the document's number, so finding it shows that the header of the right
        // record was printed.
        QVERIFY2(text.contains(key), qPrintable(text));
        for (const QString &e : std::as_const(expected))
            QVERIFY2(text.contains(e), qPrintable(e));
        QVERIFY(text.contains(m_company));
        QVERIFY(form->close());
    }

    // The forms without detail grids hand their record in all three places.
    void recordInAllThree_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("key");
        // The employment contract is printed from the employee form too, but by another button and
        // with the templates of another module.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("template_");
        QTest::addColumn<QString>("expected");
        QTest::newRow("address book") << QStringLiteral("企业通讯录") << QStringLiteral("TX0001")
                                      << QStringLiteral("SpeedButton6") << QStringLiteral("通讯录卡片")
                                      << QStringLiteral("zhangwei@hfknit.cn");
        QTest::newRow("employee") << QStringLiteral("员工资料") << QStringLiteral("YG0001")
                                  << QStringLiteral("SpeedButton6") << QStringLiteral("员工资料卡")
                                  << QStringLiteral("330204197005120015");
        QTest::newRow("employment contract") << QStringLiteral("员工合同") << QStringLiteral("YG0003")
                                             << QStringLiteral("SpeedButton5") << QStringLiteral("劳动合同书")
                                             << QStringLiteral("赵雪");
    }

    void recordInAllThree()
    {
        QFETCH(QString, module);
        QFETCH(QString, key);
        QFETCH(QString, button);
        QFETCH(QString, template_);
        QFETCH(QString, expected);
        // The address book gets its own form; both employee rows share TEmployeeFrm.
        std::unique_ptr<TMasterForm> form(module == QStringLiteral("企业通讯录")
            ? static_cast<TMasterForm *>(TMasterForm::CreateForRecord<TCompanyFrm>(nullptr, QStringLiteral("mod"), key, QStringLiteral("#")))
            : TMasterForm::CreateForRecord<TEmployeeFrm>(nullptr, QStringLiteral("mod"), key, QStringLiteral("#")));
        form->show();
        // A second template of the module prints the key from each set.
        m_fixture->exec(QStringLiteral("insert into s_report (b_id, b_ChineseName, b_ReportTitle, b_ReportContent, b_type, "
                                       "b_ReportOrder) values ('{probe}', :module, 'probe', :content, '普通', 99)"),
                        {module, probeTemplate(QStringLiteral("[Master.\"b_id\"]|[Detail.\"b_id\"]|[Sheet.\"b_id\"]"))});
        // The question comes up during the click, so its answer is queued first. The other buttons
        // do not ask, and an answer queued for them would be left over and fail cleanup().
        if (button == QStringLiteral("SpeedButton5"))
            DialogService::queueButton(QMessageBox::Yes); // 是否打印合同!
        form->findChild<QToolButton *>(button)->click();
        QWidget *window = reportWindow();
        QVERIFY(window);
        // The probe has to come second, as the selection of row 1 below depends on it.
        QCOMPARE(listedTitles(window), (QStringList{template_, QStringLiteral("probe")}));

        QTemporaryDir dir;
        const QString text = previewToPdf(window, dir.filePath(QStringLiteral("record.pdf")));
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY(text.contains(m_company));
        // Rows count from 0, so this picks the probe template; the preview before it used the row
        // that was selected when the window opened.
        window->findChild<QTableWidget *>(QStringLiteral("vGrid"))->selectRow(1);
        const QString probe = previewToPdf(window, dir.filePath(QStringLiteral("probe.pdf")));
        // For the key YG0001 this looks for "YG0001|YG0001|YG0001". If one of the three sets
        // lacked the record, its place would not hold the key and the search would fail.
        QVERIFY2(probe.contains(QStringList(3, key).join(u'|')), qPrintable(probe));
        if (button == QStringLiteral("SpeedButton5")) {
            // The contract is now in force, stored only if the user saves.
            QVERIFY(form->findChild<QCheckBox *>(QStringLiteral("b_ifsx"))->isChecked());
            // The tick changed the record, so closing asks whether to save it. No keeps the
            // database as it was for the other tests.
            DialogService::queueButton(QMessageBox::No);
        }
        QVERIFY(form->close());
        // The next data row inserts its probe under the same b_id.
        m_fixture->exec(QStringLiteral("delete from s_report where b_id='{probe}'"));
    }

    // The report window prints the record it was handed: "新增" on a card
    // or "复制" on a quotation leaves it alone, and a save hands the saved
    // record over again.
    void handOverFollowsSaves_data()
    {
        QTest::addColumn<bool>("quotation");
        QTest::addColumn<QString>("key");
        // The text expected before the save; the saved column holds the one that the save brings
        // in. For the quotation that is the number of the copy, "复制" followed by the original
        // number.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("customer card") << false << QStringLiteral("C001") << QStringLiteral("上海华联贸易有限公司")
                                       << QStringLiteral("交接测试客户");
        QTest::newRow("quotation") << true << QStringLiteral("BJ202611-0001") << QStringLiteral("BJ202611-0001")
                                   << QStringLiteral("复制BJ202611-0001");
    }

    void handOverFollowsSaves()
    {
        QFETCH(bool, quotation);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        const QString mode = QStringLiteral("mod"), category = QStringLiteral("#");
        std::unique_ptr<TRecordForm> form(
            quotation ? static_cast<TRecordForm *>(TRecordForm::CreateForRecord<TQuotefrm>(nullptr, mode, key, category))
                      : TRecordForm::CreateForRecord<TCustfrm>(nullptr, mode, key, category));
        form->show();
        // The button is pressed this once. All three previews come from the same report window, so
        // a change in what they print can only have been handed over by the form.
        form->findChild<QToolButton *>(QStringLiteral("SpeedButton6"))->click();
        QWidget *window = reportWindow();
        QVERIFY(window);
        QTemporaryDir dir;
        QString text = previewToPdf(window, dir.filePath(QStringLiteral("first.pdf")));
        QVERIFY2(text.contains(shown), qPrintable(text));

        // SpeedButton2 copies the quotation, SpeedButton3 starts a new customer card. Either way
        // the form now holds a record that is not saved yet.
        form->findChild<QToolButton *>(quotation ? QStringLiteral("SpeedButton2") : QStringLiteral("SpeedButton3"))->click();
        text = previewToPdf(window, dir.filePath(QStringLiteral("again.pdf")));
        QVERIFY2(text.contains(shown), qPrintable(text));
        // This is the check that counts for the quotation: the copy's number contains the original
        // one, so the search for the original would succeed on the copy as well. The search above
        // also rules out that the text is empty.
        QVERIFY(!text.contains(saved));
        // Inside the loop, shown is the recorded dialog and hides the expected text of the same
        // name.
        for (const DialogService::Shown &shown : DialogService::takeShown()) // no error box
            QVERIFY2(shown.kind != DialogService::Kind::Error, qPrintable(shown.text));

        // A new card starts without the values to look for, while the copied quotation already
        // carries its new number and is saved as it stands.
        if (!quotation) {
            form->findChild<QLineEdit *>(QStringLiteral("b_id"))->setText(QStringLiteral("C900"));
            form->findChild<QLineEdit *>(QStringLiteral("b_name"))->setText(saved);
        }
        form->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
        // Nothing but the save lies between this preview and the last one, so the new text shows
        // that saving handed the record over.
        text = previewToPdf(window, dir.filePath(QStringLiteral("saved.pdf")));
        QVERIFY2(text.contains(saved), qPrintable(text));
        QVERIFY(form->close());
        // Removes what the save stored: the quotation's lines, which refer to it by father, and
        // then the quotation itself, or the one customer row.
        if (quotation) {
            m_fixture->exec(QStringLiteral("delete from WX_QuoteSub where father=:k"), {saved});
            m_fixture->exec(QStringLiteral("delete from WX_QuoteSub_lr where father=:k"), {saved});
            m_fixture->exec(QStringLiteral("delete from WX_Quote where b_id=:k"), {saved});
        } else {
            m_fixture->exec(QStringLiteral("delete from b_customer where b_id='C900'"));
        }
    }

    // The list prints the rows it shows; after the list window has closed
    // the report window still prints the last statement it handed over.
    void listWindow()
    {
        QMdiArea area;
        area.show();
        // ShowViewFrm is given no area, so the workspace has to know this one before the call; the
        // count below confirms that the list opened in it.
        Vel::MdiWorkspace::setArea(&area);
        ShowViewFrm(qApp, QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"), QStringLiteral("客户资料一览表"));
        QCOMPARE(area.subWindowList().size(), 1);
        QWidget *list = area.subWindowList().first()->widget();
        // The list is narrowed to the tree's node "01" before printing, so the customer searched
        // for below has to be among the rows of that node.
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
        // Completes deletions that closing put off, so that the next preview runs without the list
        // window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        text = previewToPdf(window, dir.filePath(QStringLiteral("again.pdf")));
        QVERIFY2(text.contains(QStringLiteral("宁波海天进出口公司")), qPrintable(text));
        // The area is a local variable, so the workspace must not keep its address after the test.
        Vel::MdiWorkspace::setArea(nullptr);
    }

    // The report centre's menu command opens the configuration window.
    void manageReport()
    {
        Vel::LibraryLoader printhall(QStringLiteral("Printhall"));
        const auto manage = printhall.entry<Vel::Entries::NoArguments>("ManageReport");
        QVERIFY(manage);
        // The loader is a local variable. Keeping the library loaded lets the window's code
        // outlast it, for instance when a deletion is put off until cleanup().
        printhall.keepLoaded();
        manage();
        QWidget *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("报表配置"))
                found = w;
        QVERIFY(found);
        // cleanup() looks for the title "报表选择" and would leave this window open.
        found->close();
    }

private:
    // Members are destroyed in reverse order: the data module's owner and the fixture go before
    // the database they work on, and the isolation, set up before the first slot runs, goes last.
    TestIsolation m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
    QString m_company;
};

// The forms are widgets and need the QApplication that this macro creates.
QTEST_MAIN(TestPreviewJoin)
#include "tst_previewjoin.moc"
