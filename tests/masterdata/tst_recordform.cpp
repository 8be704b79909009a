/*
 * Runs the customer form and its record object against a test database and checks what is stored,
 * shown and left open afterwards. Some tests go through a TAdapter factory, where the form runs as
 * a dialog and a step queued in DialogService beforehand works its controls; others build the form
 * with CreateForRecord and hold it themselves. Outcomes are read back through SQL counts, through
 * the messages DialogService collected, or through the server's connection count. The database is
 * set up before each test and released after it, so tests may change the demo rows freely.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/TCustfrm.h>
#include <masterdata/TRecordObject_Customer.h>

#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>
#include <framework/records/TAdapter.h>

#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/DialogService.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using Vel::DialogService;

namespace {

// Pairs the name later given to CreateRecordObject with the function that makes the record object.
// The factory tests look their customer up under this same string.
constexpr TAdapter::Kind customerKind[] = {{"B_CUSTOMER", TAdapter::make<TRecordObject_Customer>}};

// Gives null when the named control is missing or is no QLineEdit. Callers use the result
// unchecked, so a misspelt name crashes the test instead of failing a comparison.
QLineEdit *edit(QWidget *form, const QString &name)
{
    return qobject_cast<QLineEdit *>(FormControls(form).find(name));
}

QToolButton *button(QWidget *form, const char *name)
{
    return form->findChild<QToolButton *>(QLatin1String(name));
}

// Tests compare the whole list where they can, so an unexpected extra message fails them just as a
// missing one does.
QStringList shownTexts()
{
    QStringList texts;
    for (const DialogService::Shown &shown : DialogService::takeShown())
        texts << shown.text;
    return texts;
}

// The customer form with its report hand-over in reach; optionally with one
// detail grid only, as most kinds have.
class ReportProbe : public TCustfrm
{
public:
    using TCustfrm::TCustfrm;
    using TMasterForm::prepareReport;
    // Static because it has to be set before CreateForRecord builds the form. It keeps its last
    // value, so a test that uses this class sets it for each data row.
    static inline bool oneGrid = false;

protected:
    // The customer binding runs first and the second detail's table, view and grid are blanked
    // afterwards, so whatever it put there for the bank accounts is gone and the record looks like
    // a kind with one detail.
    void bindRecordObject(TMasterRecordObject &record) override
    {
        TCustfrm::bindRecordObject(record);
        if (oneGrid) {
            record.Detail2Table.clear();
            record.Detail2View.clear();
            record.DetailList2 = nullptr;
        }
    }
};

} // namespace

// What the record-form base gives every kind: a data module of its own,
// read-only mode and the report hand-over, on the customer form.
class tst_RecordForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void survivingFactoryCreatesOpensDeletes();
    void formOutlivesTheWindowThatOpenedIt();
    void connectionsReturnToTheirStart();
    void readOnlyViewDisablesEveryControl();
    void readOnlySavesByNoPath_data();
    void readOnlySavesByNoPath();
    void reportHandOver_data();
    void reportHandOver();
    void gridCommandsActOnTheGridThatOpenedTheMenu();

private:
    int customers(const QString &where = QStringLiteral("1=1"));
    // Members are destroyed in reverse order, so a database still held at the end goes before the
    // isolation it was created under.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_RecordForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_RecordForm::init()
{
    // Qt Test calls init before each data row as well, so a row that changes customers cannot
    // disturb the fixed counts in the next one. The database has to be current before a test opens
    // a form.
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    DialogService::reset();
}

void tst_RecordForm::cleanup()
{
    // A queued step that is still waiting means a dialog the test expected never opened. Without
    // this check such a test could pass by doing nothing.
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_db.reset();
}

// The condition is pasted into the statement as it stands, so callers write complete SQL with
// their own quotes. The default 1=1 counts the whole table.
int tst_RecordForm::customers(const QString &where)
{
    return SqlFixture(*m_db).value(QStringLiteral("select count(*) from b_customer where ") + where).toInt();
}

// A list window made a factory, a second window made another and closed:
// the first window's new, open and delete still work.
void tst_RecordForm::survivingFactoryCreatesOpensDeletes()
{
    std::unique_ptr<TAdapter> older(TAdapter::create(customerKind));
    std::unique_ptr<TAdapter> younger(TAdapter::create(customerKind));
    // The younger factory goes before the older one is first used, so anything the two shared
    // would be missing in the steps below.
    younger.reset();

    // Queued before NewDocument because that call runs the form as a dialog and returns only once
    // it is closed. The step saves through the button, then rejects the form to let the call
    // return.
    DialogService::queueDialog([](QDialog *form) {
        edit(form, QStringLiteral("b_name"))->setText(QStringLiteral("新客户甲"));
        button(form, "SpeedButton1")->click();
        form->reject();
    });
    older->CreateRecordObject(QStringLiteral("b_customer"))->NewDocument(QStringLiteral("01"), QStringLiteral("22"));
    QCOMPARE(customers(QStringLiteral("b_name='新客户甲' and b_cateid='01'")), 1);

    DialogService::queueDialog([](QDialog *form) {
        edit(form, QStringLiteral("b_address"))->setText(QStringLiteral("新地址"));
        button(form, "SpeedButton1")->click();
        form->reject();
    });
    older->CreateRecordObject(QStringLiteral("b_customer"))->EditDocument(QStringLiteral("C002"));
    QCOMPARE(customers(QStringLiteral("b_id='C002' and b_address='新地址'")), 1);

    older->CreateRecordObject(QStringLiteral("b_customer"))->DeleteDocument(QStringLiteral("C005"));
    QCOMPARE(customers(QStringLiteral("b_id='C005'")), 0);
    const QStringList texts = shownTexts();
    // The messages are joined so that one search covers them and a failure prints the full list.
    // None may mention the data module.
    QVERIFY2(!texts.join(u'|').contains(QStringLiteral("数据模块")), qPrintable(texts.join(u'|')));
    // Only messages containing 成功 are compared, in order: insert, update, delete. Other messages
    // are tolerated here.
    QCOMPARE(texts.filter(QStringLiteral("成功")),
             (QStringList{QStringLiteral("保存成功!"), QStringLiteral("更新成功!"), QStringLiteral("删除成功!")}));
}

void tst_RecordForm::formOutlivesTheWindowThatOpenedIt()
{
    // The plain QObject stands for the list window and owns a data module. Destroying it while the
    // form is open leaves the form with nothing but its own module for the saves below.
    auto window = std::make_unique<QObject>();
    CreateDataModule(window.get());
    std::unique_ptr<TCustfrm> form(TMasterForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
    form->show();
    window.reset();

    edit(form.get(), QStringLiteral("b_address"))->setText(QStringLiteral("北京"));
    QVERIFY(form->saveRecord());
    // The copy takes the key C001复制, so the next save inserts a row instead of updating C001. That
    // gives two rows with the new address, and the message of an update followed by that of an
    // insert.
    form->copyRecord();
    QVERIFY(form->saveRecord());
    QCOMPARE(customers(QStringLiteral("b_id in ('C001', 'C001复制') and b_address='北京'")), 2);
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("更新成功!"), QStringLiteral("保存成功!")}));
}

void tst_RecordForm::connectionsReturnToTheirStart()
{
    if (m_db->dialect() != Vel::SqlDialect::PostgreSQL)
        QSKIP("the server's connections are counted on PostgreSQL");
    // Sessions kept for reuse are ended (and not counted) before each
    // count, once the server has let go of them: what a form leaves behind
    // shows.
    const auto counted = [this] { return SqlFixture(*m_db).settledServerConnections(); };
    // The later counts are relative to this one, so connections held by the fixture itself do not
    // matter.
    const int before = counted();
    {
        std::unique_ptr<TAdapter> factory(TAdapter::create(customerKind));
        DialogService::queueDialog([](QDialog *form) { form->reject(); });
        factory->CreateRecordObject(QStringLiteral("b_customer"))->EditDocument(QStringLiteral("C001"));
        DialogService::queueDialog([](QDialog *form) { form->reject(); });
        factory->CreateRecordObject(QStringLiteral("b_customer"))->NewDocument(QStringLiteral("01"), QString());
        // Two documents were opened and closed, yet only one extra connection is expected while
        // the factory lives: a connection per document would give before + 2. The macro repeats
        // the count for a while, because the server may notice a closed session late.
        QTRY_COMPARE(counted(), before + 1);
    }
    QTRY_COMPARE(counted(), before);
    {
        // A form made without a factory accounts for one connection by itself and has to give it
        // back when destroyed.
        std::unique_ptr<TCustfrm> form(TMasterForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
        QTRY_COMPARE(counted(), before + 1);
    }
    QTRY_COMPARE(counted(), before);
}

void tst_RecordForm::readOnlyViewDisablesEveryControl()
{
    std::unique_ptr<TCustfrm> form(TMasterForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
    form->setReadOnly(true);
    form->record()->SetReadOnlyView(QStringLiteral("C001"));

    for (const char *name : {"b_id", "b_name", "b_country", "b_cateid", "b_memo", "B_Email"})
        QVERIFY2(!FormControls(form.get()).find(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!button(form.get(), "SpeedButton1")->isEnabled());
    // Both grids must lose their menu as well as their editing, since the menu commands add and
    // delete rows without touching a cell.
    for (const char *name : {"dxTreeList1", "dxTreeList2"}) {
        auto *grid = form->findChild<Vel::TreeList *>(QLatin1String(name));
        QVERIFY(!grid->popupMenu());
        for (const Vel::TreeListColumn *column : grid->columns())
            QVERIFY2(column->isReadOnly(), qPrintable(column->name()));
        // The model is asked too, because its flags decide whether a view opens an editor,
        // whatever the column says.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
    }
}

void tst_RecordForm::readOnlySavesByNoPath_data()
{
    // The value selects the branch in readOnlySavesByNoPath. Its last branch has no condition, so
    // a new value needs a branch of its own or it runs as the copy case.
    QTest::addColumn<QString>("path");
    QTest::newRow("save button") << "button";
    QTest::newRow("save command") << "command";
    QTest::newRow("close question") << "close";
    QTest::newRow("新增") << "new";
    QTest::newRow("复制, then close") << "copy";
}

void tst_RecordForm::readOnlySavesByNoPath()
{
    QFETCH(QString, path);
    std::unique_ptr<TCustfrm> form(TMasterForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
    form->show();
    form->setReadOnly(true);
    // A change that reached the form all the same.
    edit(form.get(), QStringLiteral("b_address"))->setText(QStringLiteral("改过"));
    // Makes the test meaningful: on an unmodified form, closing without a question would prove
    // nothing.
    QVERIFY(form->isModified());

    if (path == u"button") {
        button(form.get(), "SpeedButton1")->click();
    } else if (path == u"command") {
        QVERIFY(!form->saveRecord());
    } else if (path == u"close") {
        // No answer is queued, so the form has to close without asking whether to save.
        QVERIFY(form->close());
    } else if (path == u"new") {
        button(form.get(), "SpeedButton3")->click();
    } else {
        button(form.get(), "SpeedButton2")->click();
        QVERIFY(form->close());
    }
    // Neither a success message nor a save question may appear. The two counts then rule out an
    // update of C001 and an inserted row: the demo data's five customers are still five.
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(customers(QStringLiteral("b_address='改过'")), 0);
    QCOMPARE(customers(), 5);
}

void tst_RecordForm::reportHandOver_data()
{
    QTest::addColumn<bool>("oneGrid");
    QTest::newRow("contacts and bank accounts") << false;
    QTest::newRow("one detail grid") << true;
}

// The queries are the form's own, prepared and closed; a kind with one grid
// leaves the third as it was instead of passing the detail query twice.
void tst_RecordForm::reportHandOver()
{
    QFETCH(bool, oneGrid);
    // Set before the form is built, because the record object may be bound during creation.
    ReportProbe::oneGrid = oneGrid;
    std::unique_ptr<ReportProbe> form(TMasterForm::CreateForRecord<ReportProbe>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
    TDMObj *dm = form->dataModule();
    // A marker statement. With one detail grid it must still be there after prepareReport; with
    // two it must have been replaced by the bank query.
    dm->q_tmp->setSql(QStringLiteral("select 1"));

    const auto queries = form->prepareReport(QStringLiteral("C001"));
    QCOMPARE(queries.master, dm->q_view);
    QCOMPARE(queries.detail, dm->q_update);
    QCOMPARE(queries.sheet, dm->q_tmp);
    QCOMPARE(queries.master->sql(), QStringLiteral("select * from b_customer where b_id=:b_id"));
    QCOMPARE(queries.detail->sql(), QStringLiteral("SELECT * from b_customer_contact where Father=:Father order by serial_number"));
    // The statement spells the parameter :Father while the lookup uses father, so names have to
    // match regardless of case.
    QCOMPARE(queries.detail->paramByName(QStringLiteral("father")).value().toString(), QStringLiteral("C001"));
    QCOMPARE(queries.sheet->sql(), oneGrid ? QStringLiteral("select 1")
                                           : QStringLiteral("SELECT * from b_customer_bank where father_bank=:father_bank order by number_bank"));
    for (Vel::SqlQuery *q : {queries.master, queries.detail})
        QVERIFY(!q->isActive());

    // The report centre guards what it was handed: the form may close first.
    const QPointer<Vel::SqlQuery> guard(queries.detail);
    // The copy takes over both text and bound value: it finds the two contacts of C001 without the
    // parameter being set again.
    Vel::SqlQuery copy(dm->ADOConnection);
    copy.assignStatement(*guard);
    copy.open();
    QCOMPARE(copy.recordCount(), 2);
    form.reset();
    // QPointer turns null when its object is destroyed, which shows that the query lives no longer
    // than the form.
    QVERIFY(guard.isNull());
}

// One menu may serve two grids: its commands act on the grid that showed it.
void tst_RecordForm::gridCommandsActOnTheGridThatOpenedTheMenu()
{
    std::unique_ptr<TCustfrm> form(TMasterForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
    form->show();
    auto *contacts = form->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
    auto *banks = form->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList2"));
    QMenu *menu = contacts->popupMenu();
    banks->setPopupMenu(menu);
    // Assigning the menu already makes the bank grid its owner, so the contact grid can only win
    // below through the context-menu event.
    QCOMPARE(Vel::TreeList::popupOwner(menu), banks);

    // Sent straight to the viewport, with the local and the global position of the same point, as
    // a real right click would deliver it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), contacts->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(contacts->viewport(), &click);
    QCOMPARE(Vel::TreeList::popupOwner(menu), contacts);
    menu->hide();
    const int before = contacts->rowCount();
    menu->actions().first()->trigger(); // 新增记录
    // Rows count from zero, so the old count is the index of the appended row: with 2 rows before,
    // the count becomes 3 and the focus must be on row 2.
    QCOMPARE(contacts->rowCount(), before + 1);
    QCOMPARE(banks->rowCount(), 2);
    // The new row is focused in its first editable column.
    QCOMPARE(contacts->focusedRow(), before);
    QCOMPARE(contacts->focusedColumn()->name(), QStringLiteral("ct_name"));
}

// Supplies main with a QApplication. The moc output is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_RecordForm)
#include "tst_recordform.moc"
