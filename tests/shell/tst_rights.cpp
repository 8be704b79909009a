/*
 * Checks how a module right of "完全", "只读" or "禁用" limits what an account can open or change, by
 * driving the program's own windows, plug-in exports and record objects. doors() builds a table of
 * named paths, each with a closure that tries the path and answers whether it took effect. The
 * data function crosses that table with the three levels, and the test writes one right, sets the
 * session's user, runs the closure and compares. Other tests walk through single accounts in more
 * detail. Session, DialogService and the list of shown messages are shared by the whole process,
 * so answers are queued before the action that asks for them, and cleanup() fails a test that
 * leaves one unused.
 */
#include <tests/support/FormTestSupport.h>
#include <tests/support/ListTables.h>
#include <tests/support/LoginScript.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <TCalcsmithFrm.h>
#include <TMainFrm.h>

#include <masterdata/TCustfrm.h>
#include <masterdata/TUserfrm.h>
#include <outside/colwright/Colwright.h>
#include <trade/quotaline/TQuotefrm.h>
#include <views/listvane/Listvane.h>

#include <framework/data/TDMObj.h>
#include <framework/records/IRecordInterFace.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/ModuleEntries.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/LibraryLoader.h>
#include <platform/system/ProgramStarter.h>

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace FormTest;
using Vel::DialogService;

namespace {

// Expected in the test database with Payment "T/T"; the tests try to change that value and then
// read it back.
const QString demoQuote = QStringLiteral("BJ202611-0001");
const QString demoContract = QStringLiteral("HT202611-0001");
const QString freeContract = QStringLiteral("HT-R1"); // nothing bought or shipped against it
const QString clerk = QStringLiteral("clerk");
// The three levels exactly as they are stored in qx_level. They double as the word looked for in a
// refusal message, so the text shown to the user has to contain the same string.
const QString full = QStringLiteral("完全");
const QString readOnly = QStringLiteral("只读");
const QString disabled = QStringLiteral("禁用");

using Factory = IRecordInterFace *(*)(QApplication *, QScreen *);

// A factory export of a plug-in, as a list window reaches it.
std::unique_ptr<IRecordInterFace> factory(const char *library, const char *entry)
{
    Vel::LibraryLoader loader{QLatin1String(library)};
    // The loader is a local and ends with this function, while the object handed back still runs
    // code from the library; the library is therefore kept loaded before the entry is looked up.
    loader.keepLoaded();
    const auto create = loader.entry<Factory>(entry);
    // Null when the library has no such entry, or when the entry itself returns nothing.
    return std::unique_ptr<IRecordInterFace>(create ? create(qApp, nullptr) : nullptr);
}

// Like factory(), but hands back the function pointer itself. The caller names the type, which has
// to match the export's real signature, because the lookup by name cannot tell.
template<typename Entry>
Entry exported(const char *library, const char *entry)
{
    Vel::LibraryLoader loader{QLatin1String(library)};
    loader.keepLoaded();
    return loader.entry<Entry>(entry);
}

// What was shown while a door ran, kept for the test to read after it.
QList<DialogService::Shown> seen;

// Adds what was shown since the last call and returns the whole list. A door may look at the
// messages in the middle of its run, and the test can still read the same ones afterwards.
QList<DialogService::Shown> shownSoFar()
{
    seen += DialogService::takeShown();
    return seen;
}

// Counts entries of kind Dialog alone, so a plain refusal message does not pass for a form that
// opened.
bool dialogShown()
{
    const QList<DialogService::Shown> shown = shownSoFar();
    return std::any_of(shown.cbegin(), shown.cend(),
                       [](const DialogService::Shown &s) { return s.kind == DialogService::Kind::Dialog; });
}

// The visible top-level window titled so, if one opened.
QWidget *windowTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped, so one that was closed but still exists does not count as
        // open.
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    }
    // The doors read null as "did not open", which is the expected answer under "禁用".
    return nullptr;
}

// The report centre's window for the quotations, printing query.
QWidget *openReportSelection(Vel::SqlQuery &query)
{
    // The one query serves as all three arguments. It belongs to the caller, who keeps it alive
    // until the window has been closed.
    query.setSql(QStringLiteral("select * from WX_Quote"));
    exported<Vel::Entries::NewOrModReport>("Printhall", "NewOrModReport")(QStringLiteral("外销报价"), &query, &query, &query);
    return windowTitled(QStringLiteral("报表选择"));
}

// Leaves no visible window behind for the next data row, where windowTitled() could otherwise find
// the old one by its title and report a refused door as opened.
void closeTopLevels()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !qobject_cast<QMenu *>(widget))
            widget->close();
    }
    // Lets events posted by the closing windows arrive before the test goes on.
    QCoreApplication::processEvents();
}

// Drops what a door queued for a question it never reached.
void forgetUnusedSteps()
{
    // With nothing pending there is nothing to drop, and the service is left as it is.
    if (DialogService::pendingSteps() == 0)
        return;
    // Collected before reset(), so the refusal text stays available to the test whatever the reset
    // discards.
    shownSoFar();
    DialogService::reset();
}

const QString customerList = QStringLiteral("客户资料一览表");

// Goes through the entry function rather than the menu, so a disabled menu command does not get in
// the way. Null when the list was refused.
QWidget *openCustomerList()
{
    ShowViewFrm(qApp, QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"), customerList);
    return windowTitled(customerList);
}

// A category command of the customer list on a category, forced on as in a
// window opened before the right was lowered; answer queues what the
// command asks. False when the list did not open.
bool customerCategoryCommand(const char *action, const QString &category, const std::function<void()> &answer)
{
    QWidget *list = openCustomerList();
    if (!list)
        return false;
    // The command works on the selected category, so the selection comes first.
    ListTables::select(list->findChild<QTreeWidget *>(QStringLiteral("TreeView1")), category);
    auto *command = list->findChild<QAction *>(QLatin1String(action));
    command->setEnabled(true);
    // The command asks its question while trigger() runs, so the reply has to be queued before it.
    answer();
    command->trigger();
    // A refused command asks nothing and leaves the reply in the queue, where it would fail the
    // check in cleanup().
    forgetUnusedSteps();
    // True says only that the list opened, not that the command worked; the doors judge that by
    // reading the database.
    return true;
}

// Ctrl+G in a customer form, and the formula editor it starts as the
// program would: the editor's own process knows nobody but the one its
// ticket names. Null when none started or opened.
std::unique_ptr<TCalcsmithFrm> formulaEditorFromAForm()
{
    // Stays empty unless the form starts a program, which keeps "not started" apart from "started
    // with no variables".
    std::optional<Vel::ProgramStarter::Variables> handed;
    // Stands in for the real process start: it notes the variables and reports success, so no
    // second process runs.
    Vel::ProgramStarter::setStarter(
        [&handed](const QString &, const QStringList &, const Vel::ProgramStarter::Variables &variables) {
            handed = variables;
            return true;
        });
    {
        // The form lives in its own block, so it is gone before the session is cleared below.
        std::unique_ptr<TCustfrm> form(TRecordForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"),
                                                                             QStringLiteral("C001"), QStringLiteral("#")));
        form->show();
        QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier);
    }
    // The starter refers to the local variable above and must not outlive this function.
    Vel::ProgramStarter::setStarter({});
    if (!handed)
        return nullptr;
    // A real child process would receive these in its environment; here they are put into the
    // environment of the test process, where the editor runs.
    for (auto it = handed->cbegin(); it != handed->cend(); ++it)
        qputenv(qPrintable(it.key()), it.value().toUtf8());
    // Without this the editor could take the user from the session left by the form, and the
    // ticket would go untested.
    Vel::Session::instance().clear();
    return TCalcsmithFrm::open();
}

// Ticks the check box of a grid cell with the space bar, as a clerk does;
// true when the box changed.
bool tick(QAbstractItemView *grid, const QModelIndex &cell)
{
    // The space key acts on the current cell, so the cell is made current first.
    grid->setCurrentIndex(cell);
    // Comparing with the earlier state works for a box that starts ticked as well as for one that
    // starts empty. A grid that ignores the key leaves the state alone and gives false.
    const QVariant before = cell.data(Qt::CheckStateRole);
    QTest::keyClick(grid, Qt::Key_Space);
    return cell.data(Qt::CheckStateRole) != before;
}

// The cell of the row whose first column reads key, in the column captioned so.
QModelIndex cellOf(const QAbstractItemModel *model, const QString &key, const QString &caption)
{
    // Stops at the first matching caption. Without a match, column ends equal to columnCount(),
    // one past the last column.
    int column = 0;
    while (column < model->columnCount() && model->headerData(column, Qt::Horizontal).toString() != caption)
        ++column;
    // The first row with the key wins; an unknown key gives an invalid index.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == key)
            return model->index(row, column);
    }
    return {};
}

// A door of the system as a clerk meets it: the module whose right governs
// it, whether opening is all it does, and what it does. run() answers
// whether the door's effect happened (a window or form opened, a row
// written or deleted).
struct Door
{
    // Written to b_user_qx.moduleid for the new clerk, so it has to be the id the program looks up
    // for this door.
    QString module;
    // Decides the "只读" row: true lets that level pass, false means it must be refused. "完全" passes
    // and "禁用" fails whatever stands here.
    bool opensOnly;
    // Run once per data row. It has to answer false, not crash, when the window it needs does not
    // open.
    std::function<bool(SqlFixture &)> run;
    // Under "只读" the window shows what it would change as not changeable,
    // without a message.
    bool quietWhenReadOnly = false;
};

// Builds the table anew at each call, once for the data rows and again for each row that runs. The
// key is both the row's name and the way back to the door, so it must be unique: a second insert
// under the same key would replace the first.
QMap<QString, Door> doors()
{
    QMap<QString, Door> all;
    all.insert(QStringLiteral("sales contract: plug-in delete"),
               {QStringLiteral("wx_salesconfirm"), false, [](SqlFixture &sql) {
                    // Sets up a contract with one line of its own, so the delete has both tables
                    // to clear.
                    sql.exec(QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID) values (:b, 'C001')"), {freeContract});
                    sql.exec(QStringLiteral("insert into WX_SalesConfirmSub (father, serial_number) values (:b, 1)"), {freeContract});
                    factory("Quotaline", "CreateWXObj")->CreateRecordObject(QStringLiteral("WX_SalesConfirm"))->DeleteDocument(freeContract);
                    // Both the contract and its line must be gone; a delete that left either row
                    // does not count as done.
                    return sql.value(QStringLiteral("select count(*) from WX_SalesConfirm where B_ID=:b"), {freeContract}).toInt() == 0
                        && sql.value(QStringLiteral("select count(*) from WX_SalesConfirmSub where Father=:b"), {freeContract}).toInt() == 0;
                }});
    // Marked as changing data although only a dialog is looked for: under "只读" the form for a new
    // customer must not appear at all.
    all.insert(QStringLiteral("customer: plug-in new"), {QStringLiteral("b_customer"), false, [](SqlFixture &) {
                   factory("Rosterkeep", "CreateObj")->CreateRecordObject(QStringLiteral("b_customer"))->NewDocument(QStringLiteral("01"), QString());
                   return dialogShown();
               }});
    all.insert(QStringLiteral("customer: plug-in open"), {QStringLiteral("b_customer"), true, [](SqlFixture &) {
                   factory("Rosterkeep", "CreateObj")->CreateRecordObject(QStringLiteral("b_customer"))->EditDocument(QStringLiteral("C001"));
                   return dialogShown();
               }});
    all.insert(QStringLiteral("customer: record object update"), {QStringLiteral("b_customer"), false, [](SqlFixture &sql) {
                   // The form came by a door that forgot to ask; its record object asks itself.
                   std::unique_ptr<TCustfrm> form(TRecordForm::CreateForRecord<TCustfrm>(nullptr, QStringLiteral("mod"), QStringLiteral("C001"), QStringLiteral("#")));
                   form->show();
                   edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("改过的名称"));
                   // Calls the record object directly and passes by the form's own save, so the
                   // right has to be checked in UpdateRecord(). The result is read from the table,
                   // not from the return value.
                   form->record()->UpdateRecord(QStringLiteral("C001"));
                   return sql.value(QStringLiteral("select b_name from b_customer where b_id='C001'")).toString() == u"改过的名称";
               }});
    all.insert(QStringLiteral("accounts: list delete"), {QStringLiteral("b_user"), false, [](SqlFixture &sql) {
                   factory("Rosterkeep", "CreateObj")->CreateRecordObject(QStringLiteral("b_user"))->DeleteDocument(QStringLiteral("zhang"));
                   // The account's rights hang on it through Father and have to go with it.
                   return sql.value(QStringLiteral("select count(*) from b_user where b_id='zhang'")).toInt() == 0
                       && sql.value(QStringLiteral("select count(*) from b_user_qx where Father='zhang'")).toInt() == 0;
               }});
    all.insert(QStringLiteral("data dictionary: list delete"), {QStringLiteral("b_other"), false, [](SqlFixture &sql) {
                   factory("Rosterkeep", "CreateObj")->CreateRecordObject(QStringLiteral("b_other"))->DeleteDocument(QStringLiteral("01001"));
                   return sql.value(QStringLiteral("select count(*) from b_other where b_id='01001'")).toInt() == 0;
               }});
    all.insert(QStringLiteral("shipping documents: list window"), {QStringLiteral("doc_document"), true, [](SqlFixture &) {
                   exported<Vel::Entries::ShowList>("Docketpane", "ShowBillView")(qApp, QStringLiteral("doc_document"), QStringLiteral("doc_document"), QStringLiteral("单证管理一览表"));
                   return windowTitled(QStringLiteral("单证管理一览表")) != nullptr;
               }});
    // The right that counts is wxState, although the call itself names wx_salesconfirm.
    all.insert(QStringLiteral("statistics: export outside the menu"), {QStringLiteral("wxState"), true, [](SqlFixture &) {
                   exported<Vel::Entries::ShowtjForm>("Tallyhouse", "ShowtjForm")(qApp, QStringLiteral("外销合同统计"), QStringLiteral("wx_salesconfirm"), nullptr);
                   return windowTitled(QStringLiteral("外销合同统计")) != nullptr;
               }});
    all.insert(QStringLiteral("price search"), {QStringLiteral("PriceSearch"), true, [](SqlFixture &) {
                   exported<Vel::Entries::PriceSearch>("Pricetrail", "PriceSearch")(qApp, QString(), QString(), QString());
                   return dialogShown();
               }});
    all.insert(QStringLiteral("customer categories: new"), {QStringLiteral("b_customer"), false, [](SqlFixture &sql) {
                   customerCategoryCommand("N1", QStringLiteral("02"), [] {
                       // The new category's id is made of the parent's id, an underscore and the
                       // code typed here: under "02", code "09" becomes "02_09", the row counted
                       // below.
                       DialogService::queueDialogFields({{"bm_b", "09"}, {"mc_b", "非洲"}});
                   });
                   return sql.value(QStringLiteral("select count(*) from b_customer_bmfl where b_id='02_09'")).toInt() == 1;
               }});
    all.insert(QStringLiteral("customer categories: rename"), {QStringLiteral("b_customer"), false, [](SqlFixture &sql) {
                   customerCategoryCommand("N2", QStringLiteral("02_03"),
                                           [] { DialogService::queueDialogFields({{"mc_b", "南美洲"}}); });
                   return sql.value(QStringLiteral("select mc_b from b_customer_bmfl where b_id='02_03'")).toString() == u"南美洲";
               }});
    all.insert(QStringLiteral("customer categories: delete"), {QStringLiteral("b_customer"), false, [](SqlFixture &sql) {
                   // Inserted before the list opens, so that the tree can show the category when
                   // the helper selects it.
                   sql.exec(QStringLiteral("insert into b_customer_bmfl (b_id, mc_a, bm_b, mc_b, js)"
                                           " values ('03', '其他客户', '03', '其他客户', 1)"));
                   customerCategoryCommand("N3", QStringLiteral("03"), [] { DialogService::queueButton(QMessageBox::Yes); });
                   return sql.value(QStringLiteral("select count(*) from b_customer_bmfl where b_id='03'")).toInt() == 0;
               }});
    all.insert(QStringLiteral("customer: drag to another category"), {QStringLiteral("b_customer"), false, [](SqlFixture &) {
                   QWidget *list = openCustomerList();
                   // Looks only at whether the grid allows dragging; nothing is dropped. Under
                   // "只读" the list opens with dragging off and no message, hence the final true.
                   // Under "禁用" the list is missing, which also gives false.
                   return list && list->findChild<QTableView *>(QStringLiteral("vgrid"))->dragEnabled();
               }, true});
    all.insert(QStringLiteral("formula editor: Ctrl+G in a form"), {QStringLiteral("N34"), true, [](SqlFixture &) {
                   return formulaEditorFromAForm() != nullptr;
               }});
    all.insert(QStringLiteral("formula editor: add a formula"), {QStringLiteral("N34"), false, [](SqlFixture &sql) {
                   const QString count = QStringLiteral("select count(*) from s_Expression");
                   // Taken before the editor opens; only a row added after this counts as the
                   // door's effect.
                   const int before = sql.value(count).toInt();
                   const auto editor = formulaEditorFromAForm();
                   // The "禁用" case ends here. Under "只读" the editor does open, and the refusal has
                   // to come from the click on the add button.
                   if (!editor)
                       return false;
                   auto *group = editor->findChild<QComboBox *>(QStringLiteral("cbGroup"));
                   group->setCurrentIndex(group->findText(QStringLiteral("外销报价")));
                   editor->findChild<QLineEdit *>(QStringLiteral("edFormula"))->setText(QStringLiteral("mx_test=mx_amount*2"));
                   auto *add = editor->findChild<QPushButton *>(QStringLiteral("btnAdd"));
                   add->setEnabled(true); // a door that forgot the right
                   add->click();
                   return sql.value(count).toInt() > before;
               }});
    all.insert(QStringLiteral("numbering rules: tick a box"), {QStringLiteral("N2"), false, [](SqlFixture &sql) {
                   const QString used = QStringLiteral("select used from s_AutoID where TableName='WX_Quote'");
                   const int before = sql.value(used).toInt();
                   bool ticked = false;
                   // SetAutoID runs its dialog before it returns, so the work inside the dialog is
                   // queued beforehand as a callback.
                   DialogService::queueDialog([&ticked](QDialog *dialog) {
                       auto *grid = dialog->findChild<QTableView *>(QStringLiteral("dxDBGrid1"));
                       ticked = tick(grid, cellOf(grid->model(), QStringLiteral("WX_Quote"), QStringLiteral("是否自动编号")));
                       dialog->accept();
                   });
                   exported<Vel::Entries::NoArguments>("Numwright", "SetAutoID")();
                   // Under "禁用" the dialog does not open and the callback stays queued. It refers
                   // to the local variable ticked, so it has to be dropped before this closure
                   // returns.
                   forgetUnusedSteps();
                   // Either sign is enough: a box that changes on screen or a value that changes
                   // in the table. A read-only window must show neither.
                   return ticked || sql.value(used).toInt() != before;
               }, true});
    all.insert(QStringLiteral("column dictionary: tick a box"), {QStringLiteral("Nsjzd"), false, [](SqlFixture &sql) {
                   ShowSetFieldsForm(qApp, nullptr);
                   QWidget *window = windowTitled(QStringLiteral("字段设定"));
                   if (!window)
                       return false;
                   auto *grid = window->findChild<QTableWidget *>(QStringLiteral("fields"));
                   // Table and field are taken from what the window shows, so the query reads the
                   // same row that is ticked below.
                   const QString table = window->findChild<QComboBox *>(QStringLiteral("tableName"))->currentText();
                   const QString field = grid->item(0, 0)->text();
                   const QString visible = QStringLiteral("select col_visible from s_columnlib"
                                                          " where col_TableName=:t and col_FieldName=:f");
                   const int before = sql.value(visible, {table, field}).toInt();
                   const bool ticked = tick(grid, cellOf(grid->model(), field, QStringLiteral("显示")));
                   auto *save = window->findChild<QPushButton *>(QStringLiteral("saveButton"));
                   // Saving is tried only where the window offers it; under "只读" the test relies
                   // on the tick and the stored value staying as they were.
                   if (save->isEnabled())
                       save->click();
                   return ticked || sql.value(visible, {table, field}).toInt() != before;
               }, true});
    all.insert(QStringLiteral("report configuration: type a title"), {QStringLiteral("Nreportcenter"), false, [](SqlFixture &) {
                   exported<Vel::Entries::NoArguments>("Printhall", "ManageReport")();
                   QWidget *window = windowTitled(QStringLiteral("报表配置"));
                   if (!window)
                       return false;
                   auto *modules = window->findChild<QTreeWidget *>(QStringLiteral("treeview1"));
                   // Selects the first entry under the first group, so that the grid has a row to
                   // type in.
                   modules->setCurrentItem(modules->topLevelItem(0)->child(0));
                   auto *grid = window->findChild<QTableWidget *>(QStringLiteral("vGrid"));
                   const QString before = grid->item(0, 0)->text();
                   grid->setCurrentCell(0, 0);
                   // Typing into an editable cell opens an editor inside the viewport, and Return
                   // commits it. In a read-only grid no editor appears and the text stays the
                   // same, which gives false.
                   QTest::keyClick(grid, Qt::Key_X);
                   if (auto *editor = grid->viewport()->findChild<QLineEdit *>())
                       QTest::keyClick(editor, Qt::Key_Return);
                   QCoreApplication::processEvents(); // the editor hands its text over queued
                   return grid->item(0, 0)->text() != before;
               }, true});
    all.insert(QStringLiteral("numbering rules"), {QStringLiteral("N2"), true, [](SqlFixture &) {
                   exported<Vel::Entries::NoArguments>("Numwright", "SetAutoID")();
                   return dialogShown();
               }});
    all.insert(QStringLiteral("report configuration window"), {QStringLiteral("Nreportcenter"), true, [](SqlFixture &) {
                   exported<Vel::Entries::NoArguments>("Printhall", "ManageReport")();
                   return windowTitled(QStringLiteral("报表配置")) != nullptr;
               }});
    // A template is the company's: a command that forgot the right (the
    // button is forced on here) is refused where the template is written.
    all.insert(QStringLiteral("report centre: delete template"), {QStringLiteral("Nreportcenter"), false, [](SqlFixture &sql) {
                   const int before = sql.value(QStringLiteral("select count(*) from s_report where b_ChineseName='外销报价'")).toInt();
                   Vel::SqlQuery query(DMObj->ADOConnection);
                   QWidget *window = openReportSelection(query);
                   if (!window)
                       return false;
                   auto *remove = window->findChild<QPushButton *>(QStringLiteral("Button6"));
                   // Read before the button is forced on, because it tells whether this user was
                   // offered the command.
                   const bool offered = remove->isEnabled();
                   remove->setEnabled(true);
                   // The confirmation comes only if the right allows the delete. For a refused
                   // user the queued answer would stay unused and fail cleanup().
                   if (offered)
                       DialogService::queueButton(QMessageBox::Yes);
                   remove->click();
                   // Closed here because the window was given the query, which ends with this
                   // closure.
                   window->close();
                   return sql.value(QStringLiteral("select count(*) from s_report where b_ChineseName='外销报价'")).toInt() < before;
               }});
    all.insert(QStringLiteral("report centre: design template"), {QStringLiteral("Nreportcenter"), false, [](SqlFixture &) {
                   Vel::SqlQuery query(DMObj->ADOConnection);
                   QWidget *window = openReportSelection(query);
                   if (!window)
                       return false;
                   auto *design = window->findChild<QPushButton *>(QStringLiteral("Button3"));
                   // Forced on as for the delete, so the refusal has to come from the command and
                   // not from a grey button.
                   design->setEnabled(true);
                   design->click();
                   window->close();
                   // The designer counts as opened when a dialog was recorded.
                   return dialogShown();
               }});
    return all;
}

} // namespace

// Rights as a user meets them, on the demo accounts: set in the user form,
// taken from the login, obeyed by the menu, the list windows and the forms.
class tst_Rights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readOnlyClerkReadsButCannotChangeQuotations();
    void disabledModuleIsClosedOnEveryPath();
    void everyDoorObeysTheRight_data();
    void everyDoorObeysTheRight();
    void rightThatCannotBeReadCountsAsDisabled();

private:
    // Logs the user in and returns the main window built for that user; the caller owns it.
    std::unique_ptr<TMainFrm> firstLogin(const QString &user);
    std::unique_ptr<TQuotefrm> openQuote(const QString &mode, const QString &id = {});

    // Made once for the whole run; the three members below are made anew for each test or data
    // row.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    // Handed to CreateDataModule() as the owner, and released in cleanup() before the database.
    std::unique_ptr<QObject> m_owner;
};

void tst_Rights::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_Rights::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    // Made current before the fixture and the data module are created, since the code under test
    // reaches the database through that module's connection.
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    // Starts each test with no queued answers or messages from earlier work.
    DialogService::reset();
}

void tst_Rights::cleanup()
{
    // A step left over means that a question the test expected did not come.
    QCOMPARE(DialogService::pendingSteps(), 0);
    Vel::Session::instance().clear();
    // Taken down in the reverse order of init(), so the database goes last.
    m_owner.reset();
    m_sql.reset();
    m_db.reset();
}

// An account without a password sets one at its first login.
std::unique_ptr<TMainFrm> tst_Rights::firstLogin(const QString &user)
{
    LoginScript::firstLogin(user, QStringLiteral("pw-") + user);
    // Built after the login, because its menu follows the rights of the user in the session.
    auto frame = std::make_unique<TMainFrm>();
    // Drops what the login showed, so later checks see only messages from the steps that follow.
    DialogService::takeShown();
    return frame;
}

// Opens the form directly, without the list or the menu; the form has to find out by itself
// whether it may be edited.
std::unique_ptr<TQuotefrm> tst_Rights::openQuote(const QString &mode, const QString &id)
{
    std::unique_ptr<TQuotefrm> form(TRecordForm::CreateForRecord<TQuotefrm>(nullptr, mode, id, QStringLiteral("#")));
    form->show();
    return form;
}

// The administrator creates a clerk who may only read quotations; the clerk
// logs in, sets a password, and can read but not change them.
void tst_Rights::readOnlyClerkReadsButCannotChangeQuotations()
{
    const auto admin = firstLogin(QStringLiteral("admin"));
    QCOMPARE(Vel::Session::instance().userId(), QStringLiteral("admin"));
    {
        std::unique_ptr<TUserfrm> form(
            TMasterForm::CreateForRecord<TUserfrm>(nullptr, QStringLiteral("new"), QString(), QStringLiteral("02")));
        form->show();
        edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("clerk1"));
        edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("新业务员"));
        Vel::TreeList *rights = grid(form.get(), QStringLiteral("dxTreeList1"));
        bool found = false;
        for (int row = 0; row < rights->rowCount(); ++row) {
            // The module id is in lower case here, while the menu command is named WX_Quote; this
            // comparison is case-sensitive.
            if (rights->cell(row, QStringLiteral("moduleid")) == u"wx_quote") {
                // Only this row is changed. The last check of the test relies on the other modules
                // keeping the level a new account starts with.
                rights->setCell(row, QStringLiteral("qx_level"), QStringLiteral("只读"));
                found = true;
            }
        }
        QVERIFY(found);
        QVERIFY(form->saveRecord());
        QVERIFY(form->close());
        // One message in all: the save is confirmed, and closing the saved form asks nothing.
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    }

    const auto clerk = firstLogin(QStringLiteral("clerk1"));
    QCOMPARE(Vel::Session::instance().userId(), QStringLiteral("clerk1"));
    // The password set at the first login must have reached the table.
    QVERIFY(!m_sql->value(QStringLiteral("select b_password from b_user where b_id='clerk1'")).toString().isEmpty());
    // "只读" leaves the menu command on, since it still allows the quotations to be opened.
    QVERIFY(clerk->findChild<QAction *>(QStringLiteral("WX_Quote"))->isEnabled());

    const auto stored = openQuote(QStringLiteral("mod"), demoQuote);
    QCOMPARE(text(stored.get(), QStringLiteral("Payment")), QStringLiteral("T/T"));
    QVERIFY(stored->isReadOnly());
    QVERIFY(!stored->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());
    // The text is set by code, not typed, so the value does change in the form and saveRecord()
    // has to refuse it.
    edit(stored.get(), QStringLiteral("Payment"))->setText(QStringLiteral("改过"));
    QVERIFY(!stored->saveRecord());
    QVERIFY(stored->close());
    // Neither the refused save nor closing with a changed field shows a message.
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(m_sql->value(QStringLiteral("select Payment from WX_Quote where B_ID=:b"), {demoQuote}).toString(),
             QStringLiteral("T/T"));

    // The clerk's other modules stay fully usable.
    const auto customers = m_sql->value(QStringLiteral("select qx_level from b_user_qx where userid='clerk1'"
                                                       " and moduleid='b_customer'"));
    QCOMPARE(customers.toString(), QStringLiteral("完全"));
}

// zhao may not see customers: the menu command is off, and the list cannot
// be opened another way either.
void tst_Rights::disabledModuleIsClosedOnEveryPath()
{
    const auto frame = firstLogin(QStringLiteral("zhao"));
    QVERIFY(!frame->findChild<QAction *>(QStringLiteral("b_customer"))->isEnabled());
    QVERIFY(!frame->findChild<QAction *>(QStringLiteral("b_user"))->isEnabled());
    QVERIFY(frame->findChild<QAction *>(QStringLiteral("b_supply"))->isEnabled());
    QVERIFY(frame->findChild<QAction *>(QStringLiteral("WX_Quote"))->isEnabled());

    // Goes past the greyed menu command straight to the function that opens lists.
    ShowViewFrm(qApp, QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"), QStringLiteral("客户资料一览表"));
    // No window may appear, and there must be exactly one message, naming both the module and its
    // level.
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 0);
    const QStringList shown = shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("客户资料")) && shown.first().contains(QStringLiteral("禁用")),
             qPrintable(shown.first()));

    // The same call for an allowed module opens a window, which shows that the empty result above
    // came from the right and not from the call.
    ShowViewFrm(qApp, QStringLiteral("b_supply"), QStringLiteral("b_supply_bmfl"), QStringLiteral("供应商资料一览表"));
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(shownTexts(), QStringList());
}

void tst_Rights::everyDoorObeysTheRight_data()
{
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("passes");
    const QMap<QString, Door> all = doors();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        for (const QString &level : {full, readOnly, disabled}) {
            // A door that only opens gives true, true, false for "完全", "只读", "禁用"; one that
            // changes something gives true, false, false.
            const bool passes = level == full || (level == readOnly && it.value().opensOnly);
            QTest::addRow("%s, %s", qPrintable(it.key()), qPrintable(level)) << it.key() << level << passes;
        }
    }
}

// A new clerk with one right set on the governing module goes through the
// door: "完全" passes every door, "只读" only those that open, "禁用" none;
// a refusal says why and leaves the database as it was.
void tst_Rights::everyDoorObeysTheRight()
{
    QFETCH(QString, door);
    QFETCH(QString, level);
    QFETCH(bool, passes);
    // Looked up again by name, because the data row carries only the key and not the closure.
    const Door target = doors().value(door);
    // The clerk is written straight into the tables with a single right, so the row's level is the
    // one set for this door.
    m_sql->exec(QStringLiteral("insert into b_user (b_id, b_name, b_cateid) values (:u, '新职员', '02')"), {clerk});
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                               " values (:f, 1, :u, :m, :q)"),
                {clerk, clerk, target.module, level});
    // Set without a login, after the account and its right are in place.
    Vel::Session::instance().setUserId(clerk);

    // The list is shared by all rows; an old refusal left in it could satisfy the message check
    // below.
    seen.clear();
    const bool happened = target.run(*m_sql);
    QStringList shown;
    // Covers both what the door already collected during its run and what was shown after that.
    for (const DialogService::Shown &s : shownSoFar())
        shown << s.text;
    // Done before the checks, because a failed QVERIFY2 returns at once and would leave the
    // windows open for the next row.
    closeTopLevels();
    // Discards anything shown while closing; it is not part of what the door did.
    DialogService::takeShown();
    QVERIFY2(happened == passes, qPrintable(shown.join(u'|')));
    // A refusal must contain the level's own word. The one exception is a quiet door under "只读";
    // the same door under "禁用" still has to give a message.
    if (!passes && !(level == readOnly && target.quietWhenReadOnly)) {
        QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &t) { return t.contains(level); }),
                 qPrintable(shown.join(u'|')));
    }
}

// A right that cannot be read closes the module, and the user is told.
void tst_Rights::rightThatCannotBeReadCountsAsDisabled()
{
    Vel::Session::instance().setUserId(QStringLiteral("wang"));
    // Makes each read of the rights fail while the other tables keep working. It need not be
    // undone, because init() sets up a new database for the next test.
    m_sql->exec(QStringLiteral("alter table b_user_qx rename to b_user_qx_gone"));

    ShowViewFrm(qApp, QStringLiteral("b_supply"), QStringLiteral("b_supply_bmfl"), QStringLiteral("供应商资料一览表"));
    QVERIFY(!windowTitled(QStringLiteral("供应商资料一览表")));
    QStringList shown = shownTexts();
    QCOMPARE(shown.size(), 1);
    // The message has to report the error and also say that the module counts as "禁用".
    QVERIFY2(shown.first().contains(QStringLiteral("出错")) && shown.first().contains(disabled), qPrintable(shown.first()));

    factory("Quotaline", "CreateWXObj")->CreateRecordObject(QStringLiteral("WX_SalesConfirm"))->DeleteDocument(demoContract);
    // The contract must still be there, and the refused delete must have given one message.
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from WX_SalesConfirm where B_ID=:b"), {demoContract}).toInt(), 1);
    QCOMPARE(shownTexts().size(), 1);

    // A form that got open anyway shows the record and saves nothing.
    const auto form = openQuote(QStringLiteral("mod"), demoQuote);
    QVERIFY(form->isReadOnly());
    shown = shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("出错")), qPrintable(shown.first()));
    edit(form.get(), QStringLiteral("Payment"))->setText(QStringLiteral("改过"));
    QVERIFY(!form->saveRecord());
    // Tried by both routes, through the form and through its record object, since either could
    // write on its own.
    QVERIFY(!form->record()->UpdateRecord(demoQuote));
    QCOMPARE(m_sql->value(QStringLiteral("select Payment from WX_Quote where B_ID=:b"), {demoQuote}).toString(),
             QStringLiteral("T/T"));
    QVERIFY(form->close());
    // Drops messages from the refused saves, which this test does not check.
    DialogService::takeShown();
}

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_Rights)
#include "tst_rights.moc"
