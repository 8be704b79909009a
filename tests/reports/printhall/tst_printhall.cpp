/*
 * Exercises the report windows of one module against a real test database, driving their dialogs
 * through answers queued in DialogService before the call that opens them. The database, the two
 * customers and one open connection are made once and shared, while init() clears the module's
 * templates and the dialog queue before each test. A typical test stores a template, builds a
 * TReportSelect or TSetFrm, triggers an action, then checks printed texts, s_report rows or the
 * log from takeShown(). That log is emptied by reading it, so the order of takeShown() calls
 * decides what a later check sees.
 */
#include <tests/support/OwnCompany.h>
#include <tests/support/ProbeTemplate.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/printhall/ReportSource.h>
#include <reports/printhall/TReportSelect.h>
#include <reports/printhall/TSetFrm.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>
#include <reports/engine/ReportDesigner.h>
#include <reports/engine/ReportExport.h>
#include <reports/engine/ResultDataSet.h>
#include <reports/engine/ReportPreview.h>
#include <reports/engine/ReportTemplate.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSqlDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using Vel::DialogService;

namespace {

// Value of b_ChineseName under which the tests store their templates. init() deletes by this
// value, so a template stored under another name would outlive its test.
const QString module = QStringLiteral("客户资料");

// A card that prints the own company and a field of each data set.
QByteArray cardTemplate()
{
    // The four fields are joined into one text, so a page yields a single string such as
    // "company|宁波海天|宁波海天|宁波海天". A wrong value in one position then shows at once which data set it
    // came from. exportThenImport() also compares stored bytes with a fresh call, which needs
    // equal bytes from call to call.
    return probeTemplate(
        QStringLiteral("[Company.\"b_name_c\"]|[Master.\"b_name\"]|[Detail.\"b_name\"]|[Sheet.\"b_name\"]"));
}

// Returns the texts of the pages that the preview would show. The answer is queued first, because
// window.preview() runs it while the dialog is open and returns only afterwards.
QStringList previewTexts(TReportSelect &window)
{
    // The queued answer holds this list by reference, so it has to run before the function
    // returns.
    QStringList texts;
    DialogService::queueDialog([&texts](QDialog *d) {
        // A dialog of another type adds no texts, and the caller's comparison then fails on an
        // empty list.
        if (auto *preview = qobject_cast<Rpt::ReportPreview *>(d))
            for (const Rpt::Page &p : preview->report().pages)
                for (const Rpt::PageItem &i : p.items)
                    texts << i.text;
        // Accepted whatever its type, so that preview() can return.
        d->accept();
    });
    window.preview();
    return texts;
}

} // namespace

// Qt Test runs initTestCase() once and init() before each test function and each data row.
// Templates are therefore fresh per test, but the customers and the connection carry over: a test
// that changes b_customer would disturb the ones after it.
class TestPrinthall : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the database must exist before the company and the customers are written
    // to it, and m_conn is opened on the same connection string so that the queries under test
    // read those rows.
    void initTestCase()
    {
        VELMORA_TEST_DATABASE(m_db);
        m_db->makeCurrent();
        // Its result is kept because the card template prints the company first and the expected
        // strings start with it.
        m_company = ensureOwnCompany(*m_db);
        m_fixture = std::make_unique<SqlFixture>(*m_db);
        // Two customers are enough to tell an old hand-over (C1) from a new one (C2).
        // sourceKeepsWhatWasHandedOver() counts on exactly two rows.
        m_fixture->exec(QStringLiteral("insert into b_customer (b_id, b_name) values ('C1', '宁波海天'), ('C2', 'Acme')"));
        m_conn = std::make_unique<Vel::SqlConnection>();
        m_conn->setConnectionString(m_db->connectionString());
        m_conn->open();
    }

    // Several tests insert the id '{T1}' and count the module's rows. Leftovers would spoil those
    // counts, and a leftover dialog answer would be given to the wrong dialog.
    void init()
    {
        DialogService::reset();
        m_fixture->exec(QStringLiteral("delete from s_report where b_ChineseName = :m"), {module});
    }

    // The statement and values are copied when handed over: later changes
    // of the caller's query print nothing new until it is handed over
    // again, a non-SELECT is never taken, and its end leaves the copy.
    void sourceKeepsWhatWasHandedOver()
    {
        // Allocated by hand because the test deletes the query midway, to see what the source does
        // without it.
        auto *caller = new Vel::SqlQuery(m_conn.get());
        caller->setSql(QStringLiteral("select * from b_customer where b_id=:b_id"));
        caller->paramByName(QStringLiteral("b_id")).setString(QStringLiteral("C1"));
        ReportSource source(caller, m_conn.get());
        // Changed after the source was built but before its first refresh. The source must still
        // print C1, which shows that the value was copied at construction and not read at refresh.
        caller->paramByName(QStringLiteral("b_id")).setString(QStringLiteral("C2"));
        source.refresh();
        // Built once on the address of source.rows() and read again after each refresh. The checks
        // below therefore also need the source to refill the same object instead of replacing it.
        const Rpt::ResultDataSet rows(&source.rows());
        const auto name = [&rows] { return rows.value(0, rows.fieldIndex(QStringLiteral("b_name"))).toString(); };
        QCOMPARE(name(), QStringLiteral("宁波海天"));

        QVERIFY(source.isFrom(caller));
        // Takes the current state of the caller's query, now with C2, so the next refresh gives
        // Acme.
        source.handOver();
        source.refresh();
        QCOMPARE(name(), QStringLiteral("Acme"));

        // Had this insert been taken over, refresh() would have run it and added C9 as a third
        // customer. The unchanged name and the count of 2 show that the earlier select stayed in
        // place.
        caller->setSql(QStringLiteral("insert into b_customer (b_id, b_name) values (:b_id, 'X')"));
        caller->paramByName(QStringLiteral("b_id")).setString(QStringLiteral("C9"));
        source.handOver();
        source.refresh();
        QCOMPARE(name(), QStringLiteral("Acme"));
        QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from b_customer")).toInt(), 2);

        delete caller;
        // With the caller deleted, a null pointer must not count as a match, or a hand-over
        // without a query would be mistaken for the lost one.
        QVERIFY(!source.isFrom(nullptr));
        // Runs from the copy alone: the statement for C2 still gives its one row.
        source.refresh();
        QCOMPARE(source.rows().rowCount(), 1);
    }

    // One query in all three places; the company set is always row "1";
    // the window prints what it was handed until the same queries are
    // handed over again, and a hand-over of other queries passes it by.
    void previewPrintsTheHandOver()
    {
        m_fixture->exec(QStringLiteral("insert into s_report (b_id, b_ChineseName, b_ReportTitle, b_ReportContent, b_type) "
                                       "values ('{T1}', :m, '卡片', :c, '普通')"),
                        {module, cardTemplate()});
        // The second query exists only to be a stranger in the hand-over below; it is given no
        // statement.
        Vel::SqlQuery caller(m_conn.get()), other(m_conn.get());
        caller.setSql(QStringLiteral("select * from b_customer where b_id=:b_id"));
        caller.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("C1"));
        TReportSelect window(nullptr, module, &caller, &caller, &caller);
        // Company first, then Master, Detail and Sheet, in the order of the card template. The
        // three names agree because one query serves all three places.
        const QStringList first{m_company + QStringLiteral("|宁波海天|宁波海天|宁波海天")};
        QCOMPARE(previewTexts(window), first);
        // The caller moves to C2 without a hand-over, so the next preview must still print C1.
        caller.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("C2"));
        QCOMPARE(previewTexts(window), first);
        // Two of the three queries match and the third does not. The whole hand-over has to be
        // ignored, not just its last part, so the print stays at C1.
        window.handOverAgain(&caller, &caller, &other);
        QCOMPARE(previewTexts(window), first);
        // Now all three are the queries the window was built with, and C2 reaches the print.
        window.handOverAgain(&caller, &caller, &caller);
        QCOMPARE(previewTexts(window), QStringList{m_company + QStringLiteral("|Acme|Acme|Acme")});
    }

    // Without a template, preview and design must return without opening a dialog or a message,
    // while creating a new template still opens the designer.
    void emptyModule()
    {
        Vel::SqlQuery caller(m_conn.get());
        TReportSelect window(nullptr, QStringLiteral("没有模板的模块"), &caller, &caller, &caller);
        window.preview();
        window.designSelected();
        // Reading the log here also empties it, so the size of 1 below counts the designer alone.
        QVERIFY(DialogService::takeShown().isEmpty());
        // The designer is rejected at once; what matters is that it was opened. It appears in the
        // log under its class name.
        DialogService::queueDialog([](QDialog *d) { d->reject(); });
        window.newTemplate(Rpt::ReportTemplate::Kind::Banded);
        const auto shown = DialogService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("Rpt::ReportDesigner"));
    }

    // A new template saved twice is one row; save-as stores nothing.
    void newTemplateSavedTwiceIsOneRow()
    {
        Vel::SqlQuery caller(m_conn.get());
        caller.setSql(QStringLiteral("select * from b_customer"));
        TReportSelect window(nullptr, module, &caller, &caller, &caller);
        QTemporaryDir dir;
        // Runs inside newTemplate() below, while the designer is open. A QVERIFY that fails here
        // leaves only this function, so the checks after newTemplate() still run and show what was
        // stored.
        DialogService::queueDialog([&dir](QDialog *d) {
            auto *designer = qobject_cast<Rpt::ReportDesigner *>(d);
            QVERIFY(designer);
            auto *name = designer->findChild<QLineEdit *>(QStringLiteral("reportNameEdit"));
            name->setText(QStringLiteral("客户清单"));
            // QLineEdit::setText() does not emit editingFinished, which normally follows Return or
            // a loss of focus. The test emits it so that the designer takes the new name.
            emit name->editingFinished();
            // Selects band index 1 before adding, so that the text lands in the band that the
            // stored template is checked for.
            designer->selectObject(1, -1);
            designer->addObject(Rpt::ReportObject::Type::Text);
            QVERIFY(designer->save());
            // The text changes between the two saves, so the stored template also tells which save
            // was the last one written: an update of the first row, not a second insert.
            designer->setObjectText(QStringLiteral("[Master.\"b_name\"]"));
            QVERIFY(designer->save());
            // Queued right before saveAs(), which asks for a file name.
            DialogService::queueFileName(dir.filePath(QStringLiteral("copy.rmf")));
            designer->addObject(Rpt::ReportObject::Type::Line);
            QVERIFY(designer->saveAs());
            d->accept();
        });
        window.newTemplate(Rpt::ReportTemplate::Kind::Banded);
        QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from s_report where b_ChineseName=:m"), {module}).toInt(), 1);
        const QString id = m_fixture->value(QStringLiteral("select b_id from s_report where b_ChineseName=:m"), {module}).toString();
        // A braced GUID text: 32 hexadecimal digits and 4 hyphens make 36 characters, and the two
        // braces bring it to 38.
        QCOMPARE(id.size(), 38);
        QVERIFY(id.startsWith(u'{') && id.endsWith(u'}'));
        QCOMPARE(m_fixture->value(QStringLiteral("select b_type from s_report where b_id=:id"), {id}).toString(),
                 QStringLiteral("普通"));
        QCOMPARE(m_fixture->value(QStringLiteral("select b_ReportTitle from s_report where b_id=:id"), {id}).toString(),
                 QStringLiteral("客户清单"));
        // Read back from the database and parsed, so the check covers what a later opening would
        // get and not the designer's memory.
        const auto stored = Rpt::ReportTemplate::load(
            m_fixture->value(QStringLiteral("select b_ReportContent from s_report where b_id=:id"), {id}).toByteArray());
        QCOMPARE(stored.bands[1].objects.size(), 1); // the line went only to the file
        QCOMPARE(stored.bands[1].objects[0].text, QStringLiteral("[Master.\"b_name\"]"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("copy.rmf"))));
    }

    // An imported template has no b_type: it opens in the kind its content
    // declares, and a save keeps its row's title and empty type.
    void importedTemplateOpensInItsOwnKind()
    {
        Rpt::ReportTemplate grid = Rpt::ReportTemplate::newGrid();
        // One column showing the customer's name, so each row of the query must leave its name in
        // the preview.
        grid.gridColumns << Rpt::GridColumn{QStringLiteral("名称"), QStringLiteral("[Master.\"b_name\"]"), 50, 1, {}, {}};
        // The insert leaves b_type out, so it is null, which is how this test stands in for an
        // import.
        m_fixture->exec(QStringLiteral("insert into s_report (b_id, b_ChineseName, b_ReportTitle, b_ReportContent) "
                                       "values ('{T2}', :m, '导入的清单', :c)"),
                        {module, grid.save()});
        Vel::SqlQuery caller(m_conn.get());
        caller.setSql(QStringLiteral("select * from b_customer order by b_id"));
        TReportSelect window(nullptr, module, &caller, &caller, &caller);
        const QStringList texts = previewTexts(window);
        // Looks for the two names only; other texts on the page do not matter.
        QVERIFY2(texts.contains(QStringLiteral("宁波海天")) && texts.contains(QStringLiteral("Acme")),
                 qPrintable(texts.join(u'|')));

        // Starts with the kind that is not expected, so the comparison below fails if the designer
        // never opens or falls back to a banded template.
        Rpt::ReportTemplate::Kind opened = Rpt::ReportTemplate::Kind::Banded;
        DialogService::queueDialog([&opened](QDialog *d) {
            auto *designer = qobject_cast<Rpt::ReportDesigner *>(d);
            QVERIFY(designer);
            opened = designer->report().kind;
            QVERIFY(designer->save());
            d->accept();
        });
        window.designSelected();
        QCOMPARE(opened, Rpt::ReportTemplate::Kind::Grid);
        // The designer has just saved, so a save that filled in the type would show here.
        QVERIFY(m_fixture->value(QStringLiteral("select b_type from s_report where b_id='{T2}'")).isNull());
        QCOMPARE(m_fixture->value(QStringLiteral("select b_ReportTitle from s_report where b_id='{T2}'")).toString(),
                 QStringLiteral("导入的清单"));
        QCOMPARE(Rpt::ReportTemplate::declaredKind(
                     m_fixture->value(QStringLiteral("select b_ReportContent from s_report where b_id='{T2}'")).toByteArray()),
                 Rpt::ReportTemplate::Kind::Grid);
    }

    // Each report window has a connection of its own, which closes with the
    // window: its name leaves the process, and on a server its session ends.
    void connectionClosesWithWindow_data()
    {
        // Chooses the window under test: false builds a TReportSelect, true a TSetFrm.
        QTest::addColumn<bool>("configuration");
        QTest::newRow("报表选择") << false;
        QTest::newRow("报表配置") << true;
    }

    // Finds the window's own connection by comparing the process's connection names from before
    // and after the window was built, then closes the window and waits for that name to go. On
    // PostgreSQL the server's session count has to rise by one and fall back as well.
    void connectionClosesWithWindow()
    {
        QFETCH(bool, configuration);
        m_fixture->exec(QStringLiteral("insert into s_report (b_id, b_ChineseName, b_ReportTitle, b_ReportContent, b_type) "
                                       "values ('{T1}', :m, '卡片', :c, '普通')"),
                        {module, cardTemplate()});
        // Sessions are counted on PostgreSQL only; otherwise the connection names alone decide.
        const bool server = m_db->dialect() == Vel::SqlDialect::PostgreSQL;
        // Without connections kept for reuse, the window opens one of its own.
        Vel::SqlConnection::closeIdleSessions();
        const int serverBefore = server ? m_fixture->settledServerConnections() : 0;
        // Taken before the window exists, so the connections of the test itself are in it and drop
        // out of the difference below.
        const QStringList before = QSqlDatabase::connectionNames();
        Vel::SqlQuery caller(m_conn.get());
        caller.setSql(QStringLiteral("select * from b_customer where b_id=:b_id"));
        caller.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("C1"));
        // Becomes null when the widget is destroyed, which lets the test check real destruction
        // and not just hiding.
        QPointer<QWidget> window;
        if (configuration) {
            window = new TSetFrm(nullptr);
        } else {
            auto *select = new TReportSelect(nullptr, module, &caller, &caller, &caller);
            window = select;
            // The template is a single text on a single row, so one preview text shows that the
            // window has read its data.
            QCOMPARE(previewTexts(*select).size(), 1);
        }
        window->show();
        QStringList own = QSqlDatabase::connectionNames();
        for (const QString &name : before)
            own.removeOne(name);
        // Exactly one new name: none would mean a shared connection, two a connection too many.
        QCOMPARE(own.size(), 1);
        // The second argument false stops QSqlDatabase::database() from opening the connection
        // itself, which would make the check pass for a closed one.
        QVERIFY(QSqlDatabase::database(own.first(), false).isOpen());
        if (server)
            QCOMPARE(m_fixture->otherServerConnections(), serverBefore + 1);

        window->close();
        // No event loop runs between these statements, so a deletion posted by close() would wait.
        // It is delivered by hand here, before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        // A session kept for reuse is no longer the window's; ended now.
        Vel::SqlConnection::closeIdleSessions();
        QVERIFY(!QSqlDatabase::connectionNames().contains(own.first()));
        // The server ends a session a moment after its client left.
        if (server)
            QTRY_COMPARE_WITH_TIMEOUT(m_fixture->otherServerConnections(), serverBefore, 10000);
    }

    // Export then import: a second row with a new id, the typed title and
    // no b_type; the import dialog's messages in order; a broken file is
    // refused before anything is stored.
    void exportThenImport()
    {
        m_fixture->exec(QStringLiteral("insert into s_report (b_id, b_ChineseName, b_ReportTitle, b_ReportContent, b_type) "
                                       "values ('{T1}', :m, '卡片', :c, '普通')"),
                        {module, cardTemplate()});
        TSetFrm window(nullptr);
        auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("treeview1"));
        // Looks among the children of the first top-level item for the module's name; node stays
        // null if it is not there, which the QVERIFY below reports.
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            if (tree->topLevelItem(0)->child(i)->text(0) == module)
                node = tree->topLevelItem(0)->child(i);
        QVERIFY(node);
        // The export has no argument and works on the current node of the tree.
        tree->setCurrentItem(node);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("卡片.rmf"));
        DialogService::queueFileName(file);
        window.ExportTemplateFile();
        QFile exported(file);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // Byte for byte the stored content: the export adds nothing and converts nothing.
        QCOMPARE(exported.readAll(), cardTemplate());
        // Taken before the import starts, so the import's messages begin at index 0 of the next
        // log.
        const DialogService::Shown exportChoice = DialogService::takeShown().first();
        QCOMPARE(exportChoice.kind, DialogService::Kind::FileChoice);
        // The template's title is proposed, in the folder files start in.
        QCOMPARE(exportChoice.proposed, QDir(Rpt::ReportExport::startFolder()).filePath(QStringLiteral("卡片.rmf")));

        // The three clicks on Button1 walk through the dialog's checks: the first stops at the
        // missing title, the second at the missing file, the third imports. The dialog has to stay
        // open after each refusal for the next step to work.
        DialogService::queueDialog([&file](QDialog *d) {
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click(); // both empty
            d->findChild<QLineEdit *>(QStringLiteral("mb_sm"))->setText(QStringLiteral("导入的卡片"));
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click(); // file empty
            DialogService::queueFileName(file);
            d->findChild<QToolButton *>(QStringLiteral("fileButton"))->click();
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        window.ImportTemplateFile();
        const auto shown = DialogService::takeShown();
        // Log order follows the clicks above: title message at 0, file message at 1, file choice
        // at 2.
        QCOMPARE(shown.at(0).text, QStringLiteral("为了更好地识别,请输入模板说明！"));
        QCOMPARE(shown.at(0).title, QStringLiteral("提示"));
        QCOMPARE(shown.at(1).text, QStringLiteral("请选择模板文件！"));
        // The import looks where the export went.
        QCOMPARE(shown.at(2).kind, DialogService::Kind::FileChoice);
        // The export was pointed to the temporary folder, so the import must propose that folder
        // and no longer the start folder.
        QCOMPARE(shown.at(2).proposed, dir.path());
        QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from s_report where b_ChineseName=:m"), {module}).toInt(), 2);
        const QString id = m_fixture->value(QStringLiteral("select b_id from s_report where b_ReportTitle='导入的卡片'")).toString();
        // The exported row is still there, so the import has to receive an id of its own and not
        // reuse '{T1}'.
        QVERIFY(id != QLatin1String("{T1}"));
        QCOMPARE(id.size(), 38);
        QVERIFY(m_fixture->value(QStringLiteral("select b_type from s_report where b_id=:id"), {id}).isNull());
        QCOMPARE(m_fixture->value(QStringLiteral("select b_ReportContent from s_report where b_id=:id"), {id}).toByteArray(),
                 cardTemplate());

        QFile broken(dir.filePath(QStringLiteral("broken.rmf")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The space after \x01 ends the hexadecimal escape, so this is a single byte of value 1
        // followed by plain text.
        broken.write("RMF\x01 not a template");
        broken.close();
        // Fills both fields by object name, so the file goes straight to the import and no file
        // choice is involved.
        DialogService::queueDialogFields({{QStringLiteral("mb_sm"), QStringLiteral("坏文件")},
                                          {QStringLiteral("mb_file"), broken.fileName()}});
        window.findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        QCOMPARE(DialogService::takeShown().last().kind, DialogService::Kind::Error);

        QFile huge(dir.filePath(QStringLiteral("huge.rmf")));
        // One byte above the limit, the smallest size that must be refused. Resizing sets the
        // length without the test having to write that much data.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(Rpt::ReportTemplate::maxBytes + 1));
        huge.close();
        DialogService::queueDialogFields({{QStringLiteral("mb_sm"), QStringLiteral("大文件")},
                                          {QStringLiteral("mb_file"), huge.fileName()}});
        window.findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        QVERIFY(DialogService::takeShown().last().text.contains(QStringLiteral("过大")));
        // Still the original and the one good import: neither the broken nor the oversized file
        // left a row.
        QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from s_report where b_ChineseName=:m"), {module}).toInt(), 2);
    }

private:
    // Members are destroyed from the last to the first, so the connection and the fixture go
    // before the database they use, and the isolation, declared first, goes last.
    TestIsolation m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_fixture;
    std::unique_ptr<Vel::SqlConnection> m_conn;
    QString m_company;
};

// The tests build widgets, so QTEST_MAIN is needed for its QApplication. The moc file is included
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPrinthall)
#include "tst_printhall.moc"
