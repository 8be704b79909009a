/*
 * Tests the selection dialogs that let a user pick a stored row and copy it into a form, a grid
 * line or a string. The views are data: s_selectsql holds the query, s_selectcolumnlib the columns
 * and s_selectdatamap which field goes to which control or grid column. A test queues callbacks
 * with DialogService in the order the dialogs will open, makes the blocking call, then checks the
 * target, the recorded messages and the database. The database is built once and shared by the
 * tests, so those that change rows or the session user put them back. The later tests run the
 * views that come with the database instead of the ones defined here.
 */
#include <tests/support/ListTables.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <selection/pickwell/Pickwell.h>

#include <framework/records/IRecordInterFace.h>
#include <masterdata/Rosterkeep.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/EditDateTimePicker.h>
#include <platform/windows/DialogService.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using Vel::DialogService;

namespace {

// Messages raised while a dialog is open come before that dialog in this list. A dialog's own text
// is its form name, such as TSelectFrm, not its title.
QStringList shownTexts()
{
    QStringList texts;
    for (const DialogService::Shown &shown : DialogService::takeShown())
        texts << shown.text;
    return texts;
}

QTableView *gridOf(QDialog *dialog)
{
    return dialog->findChild<QTableView *>(QStringLiteral("vgrid"));
}

// In the selection dialogs SpeedButton4 picks, SpeedButton7 closes, SpeedButton3 adds a record and
// SpeedButton2 opens the column settings. The click returns after its handlers have run, including
// a further modal dialog they open.
void click(QDialog *dialog, const char *button)
{
    dialog->findChild<QToolButton *>(QLatin1String(button))->click();
}

// The texts of one grid column, by caption, top to bottom.
QStringList columnTexts(QDialog *dialog, const QString &caption)
{
    const QAbstractItemModel *model = gridOf(dialog)->model();
    // Stays -1 when no header has the caption, and the list is then empty, just as for a grid
    // without rows. A wrong caption therefore looks like an empty listing.
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == caption)
            column = c;
    }
    QStringList texts;
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Makes the row whose first column reads id current and selected.
void focusId(QDialog *dialog, const QString &id)
{
    // Relies on the view showing its id in the first column. The comparison is exact, unlike the
    // dialog's own search.
    QTableView *grid = gridOf(dialog);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, 0).data().toString() == id) {
            // The row is made both current and selected, so the pick that follows does not depend
            // on which of the two the dialog reads.
            grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
    // QFAIL marks the test as failed but returns from this helper alone; the callback that called
    // it carries on.
    QFAIL(qPrintable(QStringLiteral("no row ") + id));
}

// Types a search and waits for the search pause to run it.
void search(QDialog *dialog, const QString &caption, const QString &text, int expectedRows)
{
    // The spy has to exist before the text is set, or a listing that ran at once would be missed
    // and the wait below would time out.
    QSignalSpy listed(gridOf(dialog)->model(), &QAbstractItemModel::modelReset);
    // The field is chosen before the text, so the search that the typing starts already looks in
    // the right column.
    dialog->findChild<QComboBox *>(QStringLiteral("whatfield"))->setCurrentText(caption);
    dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue"))->setText(text);
    // Keeps the event loop running until the model is reset, which lets the search timer fire. The
    // text must differ from what the edit holds, because QLineEdit reports no change otherwise.
    QTRY_VERIFY(listed.count() > 0);
    QCOMPARE(gridOf(dialog)->model()->rowCount(), expectedRows);
}

// A grid pick opened by the "…" of the focused row's cell in column.
void openFromCell(Vel::TreeList &grid, const QString &column, const std::function<void()> &open)
{
    Vel::TreeListColumn *button = grid.columnByName(column);
    // The pick is connected just for this one click. It captures locals of the calling test by
    // reference, so the connection must not outlive the call.
    const QMetaObject::Connection opening = QObject::connect(button, &Vel::TreeListColumn::editButtonClicked, open);
    // The focused cell is the focused row crossed with this column, so the column has to be set
    // before the button is pressed. The row is the caller's business.
    grid.setFocusedColumn(button);
    // Returns after the selection dialog has closed, since the connected function runs inside the
    // click. The disconnect below therefore comes after the whole pick.
    QVERIFY(grid.clickEditButton());
    QObject::disconnect(opening);
}

void chooseCategory(QDialog *dialog, const QString &id)
{
    // Making the category current is enough to list it; the tests read the grid right after this
    // call.
    QVERIFY(ListTables::select(dialog->findChild<QTreeWidget *>(QStringLiteral("TreeView1")), id));
}

// A caller's form with one control of each kind a mapping may name.
class TargetForm : public QWidget
{
public:
    TargetForm()
    {
        auto *box = new QWidget(this); // controls may sit deeper than the form
        // The object names are what a mapping's Destination is matched against. The t_form view
        // spells one of them itemname, so that match has to ignore letter case.
        code = new Vel::ClickEdit(box);
        code->setObjectName(QStringLiteral("ItemCode"));
        name = new QLineEdit(box);
        name->setObjectName(QStringLiteral("ItemName"));
        memo = new QPlainTextEdit(box);
        memo->setObjectName(QStringLiteral("ItemMemo"));
        // Starts on a date that no item carries, so the date found after a pick must come from the
        // mapping.
        picker = new QDateEdit(QDate(2000, 1, 1), box);
        picker->setObjectName(QStringLiteral("ItemDate"));
        dateEdit = new Vel::EditDateTimePicker(box);
        dateEdit->setObjectName(QStringLiteral("ItemDateEdit"));
        check = new QCheckBox(box);
        check->setObjectName(QStringLiteral("ItemCheck"));
    }

    // The controls belong to box and through it to the form, so these pointers hold as long as the
    // form lives and nothing deletes them by hand.
    Vel::ClickEdit *code;
    QLineEdit *name;
    QPlainTextEdit *memo;
    QDateEdit *picker;
    Vel::EditDateTimePicker *dateEdit;
    QCheckBox *check;
};

} // namespace

// Lets a test data column carry the lookup result through addColumn and QFETCH. It has to stand at
// global scope and ahead of that use.
Q_DECLARE_METATYPE(Vel::Entries::CodeLookup)

class tst_Pickwell : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, while init() and cleanup() run around each test and each of its data rows. What
    // initTestCase() stores is therefore seen by the whole class.
    void initTestCase();
    void init();
    void cleanup();

    void formPick_data();
    void formPick();
    void formPickOnEmptyListDoesNothing();
    void pickRightAfterTyping_data();
    void pickRightAfterTyping();
    void gridPick_data();
    void gridPick();
    void typedCodeLookedUp_data();
    void typedCodeLookedUp();
    void parametersBoundByPosition_data();
    void parametersBoundByPosition();
    void refusedViews_data();
    void refusedViews();
    void search_data();
    // Hides the free helper of the same name inside the class, which is why the tests call that
    // one as ::search.
    void search();
    void treeListsOneCategoryAndLoadsLevelsLazily();
    void newRecordStartsInACategoryAndIsListed_data();
    void newRecordStartsInACategoryAndIsListed();
    void newRecordNeedsTheFullRight_data();
    void newRecordNeedsTheFullRight();
    void newRecordOnlyWhereItCanWork_data();
    void newRecordOnlyWhereItCanWork();
    void settingsRebuildColumnsOnConfirmOnly();
    void commonValues_data();
    void commonValues();
    void customerPicksCountryWithF3();
    void deliveredViewsRunAndMapTheirFields();
    void deliveredViewsOpenAndPick_data();
    void deliveredViewsOpenAndPick();
    void deliveredGridViewsFillTheLine_data();
    void deliveredGridViewsFillTheLine();
    void deliveredCommonValueFieldsNameAList();
    void eachCallHasItsOwnConnection();

private:
    // Stores a view with four fixed columns. The sql must return b_id and b_name to be of use, and
    // mapping pairs a field of the result with a control or grid column.
    void defineView(const QString &id, const QString &sql, const QString &order,
                    const QList<std::pair<QString, QString>> &mapping);

    // Members are destroyed in reverse order: first the SQL helper, then the database it was made
    // from, then the isolation set up before both.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
};

void tst_Pickwell::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_sql = std::make_unique<SqlFixture>(*m_db);
    SqlFixture &sql = *m_sql;
    ListTables::createItemKind(sql, *m_db);
    // A subcategory's id starts with its parent's id, as 01_01 does under 01, and the last
    // argument is its depth in the tree.
    ListTables::addCategory(sql, QStringLiteral("01"), QStringLiteral("五金"), 1);
    ListTables::addCategory(sql, QStringLiteral("01_01"), QStringLiteral("工具"), 2);
    ListTables::addCategory(sql, QStringLiteral("02"), QStringLiteral("纺织"), 1);
    const QString item = QStringLiteral("insert into t_item (b_id, b_name, b_cateid, b_amount, b_memo)"
                                        " values (:i, :n, :c, :a, :m)");
    // The values are chosen for the searches: Hammer and hammer drill differ in letter case, and
    // 12.5 and 120 both contain 12. The memo holds a date as text for the date controls.
    sql.exec(item, {QStringLiteral("P001"), QStringLiteral("Hammer"), QStringLiteral("01"), 12.5, QStringLiteral("2024-03-05")});
    sql.exec(item, {QStringLiteral("P002"), QStringLiteral("hammer drill"), QStringLiteral("01_01"), 120, QStringLiteral("2024-04-01")});
    // The percent sign here and the quote in the next name are characters that a search built
    // carelessly into SQL would trip over.
    sql.exec(item, {QStringLiteral("P003"), QStringLiteral("棉布 100%"), QStringLiteral("02"), 3, QVariant()});
    sql.exec(item, {QStringLiteral("P004"), QStringLiteral("O'Brien linen"), QStringLiteral("02"), 0.5, QVariant()});

    const QString base = QStringLiteral("select b_id, b_name, b_amount, b_memo, b_cateid\nfrom t_item\nwhere 1=1");
    // b_name and b_memo are each mapped more than once, one name differs in letter case from its
    // control, and the last pair names a control that does not exist. The pick has to cope with
    // them in one go.
    const QList<std::pair<QString, QString>> toForm{
        {QStringLiteral("b_id"), QStringLiteral("ItemCode")},     {QStringLiteral("b_name"), QStringLiteral("itemname")},
        {QStringLiteral("b_name"), QStringLiteral("ItemMemo")},   {QStringLiteral("b_memo"), QStringLiteral("ItemDate")},
        {QStringLiteral("b_memo"), QStringLiteral("ItemDateEdit")}, {QStringLiteral("b_amount"), QStringLiteral("ItemCheck")},
        {QStringLiteral("b_name"), QStringLiteral("NoSuchControl")}};
    defineView(QStringLiteral("t_form"), base, QStringLiteral("b_id"), toForm);
    // The last pair names a column the caller's grid lacks; a pick must still fill the three
    // others.
    const QList<std::pair<QString, QString>> toGrid{{QStringLiteral("b_id"), QStringLiteral("mx_id")},
                                                    {QStringLiteral("b_name"), QStringLiteral("mx_name")},
                                                    {QStringLiteral("b_amount"), QStringLiteral("mx_price")},
                                                    {QStringLiteral("b_name"), QStringLiteral("no_such_column")}};
    defineView(QStringLiteral("t_grid"), base, QStringLiteral("b_id"), toGrid);
    // The two parameters are given by position: the first value goes to :cate, the second to
    // :least. With 01% and 100 just P002 is left, since P001 costs 12.5.
    defineView(QStringLiteral("t_param"),
               QStringLiteral("select b_id, b_name, b_amount, b_memo, b_cateid from t_item\n"
                              "where b_cateid like :cate and b_amount>=:least"),
               QStringLiteral("b_id"), {});
    // This view and the next try to delete items, one as its whole statement and one after a valid
    // select. The four items must still be there after both are opened.
    defineView(QStringLiteral("t_write"), QStringLiteral("delete from t_item where 1=1"), QString(), {});
    defineView(QStringLiteral("t_two"), QStringLiteral("select b_id, b_name from t_item where 1=1; delete from t_item"),
               QString(), {});
    defineView(QStringLiteral("t_badmap"), base, QString(), {{QStringLiteral("b_nothere"), QStringLiteral("ItemName")}});
    // A value far beyond the limit, beside short columns.
    const QString huge = m_db->dialect() == Vel::SqlDialect::SQLite ? QStringLiteral("replace(hex(zeroblob(20000000)), '0', 'xy')")
                                                                    : QStringLiteral("repeat('x', 40000000)");
    defineView(QStringLiteral("t_huge"),
               QStringLiteral("select b_id, b_name, b_amount, b_memo, %1 as b_big from t_item where 1=1").arg(huge),
               QString(), {});
    defineView(QStringLiteral("t_syntax"), QStringLiteral("select b_id, b_name from t_item where b_id = = 'A'"), QString(),
               {});
    // Inserted directly because defineView() would give the view columns, and this one is there to
    // have none.
    sql.exec(QStringLiteral("insert into s_selectsql (selectid, selectsql) values ('t_nocolumns', :s)"), {base});
}

void tst_Pickwell::defineView(const QString &id, const QString &sql, const QString &order,
                              const QList<std::pair<QString, QString>> &mapping)
{
    // An empty order is stored as null, so a view without an order field looks the same as one
    // where it was not filled in.
    m_sql->exec(QStringLiteral("insert into s_selectsql (selectid, selectsql, orderfield) values (:i, :s, :o)"),
                {id, sql, order.isEmpty() ? QVariant() : order});
    const QString column = QStringLiteral("insert into s_selectcolumnlib (selectid, col_field, col_caption, col_width,"
                                          " col_visible, col_position) values (:i, :f, :c, :w, :v, :p)");
    m_sql->exec(column, {id, QStringLiteral("b_id"), QStringLiteral("编号"), 60, -1, 10});
    m_sql->exec(column, {id, QStringLiteral("b_name"), QStringLiteral("名称"), 150, -1, 11});
    m_sql->exec(column, {id, QStringLiteral("b_amount"), QStringLiteral("单价"), 70, -1, 12});
    // Stored as hidden with 0, where the shown columns have -1. The field can still be mapped to a
    // control, but the search field list leaves it out.
    m_sql->exec(column, {id, QStringLiteral("b_memo"), QStringLiteral("备注"), 70, 0, 13});
    for (const auto &[source, destination] : mapping) {
        m_sql->exec(QStringLiteral("insert into s_selectdatamap (selectid, SourceField, Destination) values (:i, :s, :d)"),
                    {id, source, destination});
    }
}

void tst_Pickwell::init()
{
    m_db->makeCurrent();
    // Drops steps and records left by an earlier test, so a failure there does not spill over into
    // the next one.
    DialogService::reset();
}

void tst_Pickwell::cleanup()
{
    // A step still waiting means that an expected dialog or message did not come up. This catches
    // it even where the test itself compares nothing about the dialog.
    QCOMPARE(DialogService::pendingSteps(), 0);
}

void tst_Pickwell::formPick_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("picked");
    QTest::newRow("flat, 选取") << false << "button" << true;
    QTest::newRow("flat, Enter in the grid") << false << "enter" << true;
    QTest::newRow("flat, Enter in the search text") << false << "enter in search" << true;
    QTest::newRow("flat, double-click") << false << "double-click" << true;
    QTest::newRow("flat, 关闭") << false << "close" << false;
    QTest::newRow("tree, 选取") << true << "button" << true;
    // Enter picks in the flat dialog but not in the tree dialog, so this row expects the form to
    // stay untouched.
    QTest::newRow("tree, Enter does not pick") << true << "enter" << false;
}

// The mapping fills an edit, a pick edit, a memo and a date picker through
// their setters; a date edit, a check box and unknown names get nothing.
void tst_Pickwell::formPick()
{
    QFETCH(bool, tree);
    QFETCH(QString, how);
    QFETCH(bool, picked);
    TargetForm form;
    QSignalSpy nameChanges(form.name, &QLineEdit::textChanged);
    // A text of its own makes it visible if the mapping writes to this control, which it must
    // leave alone.
    form.dateEdit->setText(QStringLiteral("1999-09-09"));
    DialogService::queueDialog([&](QDialog *dialog) {
        // The tree dialog lists nothing until a category is chosen, so P002 can be focused only
        // after its category 01_01 is.
        if (tree)
            chooseCategory(dialog, QStringLiteral("01_01"));
        focusId(dialog, QStringLiteral("P002"));
        QTableView *grid = gridOf(dialog);
        if (how == QLatin1String("button")) {
            click(dialog, "SpeedButton4");
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(grid, Qt::Key_Return);
        } else if (how == QLatin1String("enter in search")) {
            QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue")), Qt::Key_Enter);
        } else if (how == QLatin1String("double-click")) {
            // The signal is emitted directly, which spares the test from working out where the row
            // lies on the screen.
            emit grid->doubleClicked(grid->currentIndex());
        } else {
            click(dialog, "SpeedButton7");
        }
        // The dialog is still open when Enter did not pick in the tree. Without the reject the
        // call under test would not return.
        if (dialog->isVisible())
            dialog->reject();
    });
    if (tree)
        TrvSelectDataToForm(QStringLiteral("t_item"), &form, QStringLiteral("t_form"), QStringLiteral("g_username"),
                            QStringLiteral("请选择商品"));
    else
        SelectDataToForm(QStringLiteral("t_item"), &form, QStringLiteral("t_form"), QStringLiteral("g_username"),
                         QStringLiteral("请选择商品"));

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // One entry means the dialog alone: the mapping to NoSuchControl is skipped without a message.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("请选择商品"));
    if (!picked) {
        // Closing without a pick must leave the controls as they were, and the change count shows
        // that they were not even written and reset.
        QCOMPARE(form.code->text(), QString());
        QCOMPARE(nameChanges.count(), 0);
        return;
    }
    QCOMPARE(form.code->text(), QStringLiteral("P002"));
    QCOMPARE(form.name->text(), QStringLiteral("hammer drill"));
    // One change shows that the name was set a single time and through the setter, so that
    // handlers connected to the edit hear of it.
    QCOMPARE(nameChanges.count(), 1);
    QCOMPARE(form.memo->toPlainText(), QStringLiteral("hammer drill"));
    // The memo of P002 reads 2024-04-01 and arrives here as a date.
    QCOMPARE(form.picker->date(), QDate(2024, 4, 1));
    QCOMPARE(form.dateEdit->text(), QStringLiteral("1999-09-09"));
    // b_amount is 120 and is mapped to this box, so a check box filled from any nonzero number
    // would be ticked by now.
    QVERIFY(!form.check->isChecked());
}

void tst_Pickwell::formPickOnEmptyListDoesNothing()
{
    TargetForm form;
    bool stayedOpen = false;
    DialogService::queueDialog([&](QDialog *dialog) {
        QCOMPARE(gridOf(dialog)->model()->rowCount(), 0);
        // Both ways to pick are tried on the empty list. Neither may close the dialog, since that
        // would tell the caller that something was chosen.
        click(dialog, "SpeedButton4");
        QTest::keyClick(gridOf(dialog), Qt::Key_Return);
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    SelectDataParamToForm(QStringLiteral("t_item"), &form, QStringLiteral("t_param"), QString(), QStringLiteral("选"),
                          {QStringLiteral("nothing"), QStringLiteral("0")});
    QVERIFY(stayedOpen);
    QCOMPARE(form.code->text(), QString());
}

void tst_Pickwell::pickRightAfterTyping_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    // Before the typing P001 is focused as the first row. Expecting P002 therefore proves that the
    // pending search ran before the pick.
    QTest::newRow("选取") << "button" << "drill" << "P002";
    QTest::newRow("Enter in the search text") << "enter" << "O'B" << "P004";
    // A search without a match leaves no row to take, so the dialog has to stay open and the form
    // empty.
    QTest::newRow("search lists nothing") << "button" << "no such name" << "";
}

// A pick within the search pause runs the search and takes the row it
// focuses, not the row focused before the typing.
void tst_Pickwell::pickRightAfterTyping()
{
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    TargetForm form;
    bool stayedOpen = false;
    DialogService::queueDialog([&](QDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("whatfield"))->setCurrentText(QStringLiteral("名称"));
        auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue"));
        // No event loop runs between this and the pick, so the search timer cannot have fired yet.
        // Waiting here, as the search helper does, would defeat the test.
        text->setText(typed);
        if (how == QLatin1String("button"))
            click(dialog, "SpeedButton4");
        else
            QTest::keyClick(text, Qt::Key_Enter);
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    SelectDataToForm(QStringLiteral("t_item"), &form, QStringLiteral("t_form"), QStringLiteral("g_username"),
                     QStringLiteral("请选择商品"));
    QCOMPARE(form.code->text(), picked);
    // The dialog closes exactly when a row was picked, so an empty expected code goes with a
    // dialog that stayed open.
    QCOMPARE(stayedOpen, picked.isEmpty());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TSelectFrm")});
}

void tst_Pickwell::gridPick_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QString>("closeFlag");
    QTest::addColumn<QStringList>("rowsBefore"); // ids of the caller's rows; the last one is focused
    QTest::addColumn<bool>("fromCell");          // opened by the "…" of the focused row's cell
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<bool>("closedByPick");
    // The caller has the lines X and an empty one, and the empty one is focused. P001 goes into it
    // and no third line appears.
    QTest::newRow("first pick fills the empty line it came from")
        << false << "" << QStringList{"X", ""} << true << QStringList{"P001"} << QStringList{"X", "P001"} << false;
    QTest::newRow("first pick refills the filled line it came from")
        << false << "" << QStringList{"X", "Y"} << true << QStringList{"P001"} << QStringList{"X", "P001"} << false;
    // The first pick replaces X in the line the dialog was opened from. P003 and P004 find that
    // line used and are appended, which makes three lines.
    QTest::newRow("later picks append")
        << false << "" << QStringList{"X"} << true << QStringList{"P001", "P003", "P004"}
        << QStringList{"P001", "P003", "P004"} << false;
    QTest::newRow("opened from elsewhere, an empty line stays")
        << false << "" << QStringList{""} << false << QStringList{"P001"} << QStringList{"", "P001"} << false;
    QTest::newRow("opened from elsewhere, a filled line stays")
        << false << "" << QStringList{"X"} << false << QStringList{"P001"} << QStringList{"X", "P001"} << false;
    // An empty id leaves the focus where the dialog put it, so this pick takes the first row,
    // P001.
    QTest::newRow("the first row is ready to pick")
        << false << "" << QStringList{""} << true << QStringList{""} << QStringList{"P001"} << false;
    QTest::newRow("no rows at all")
        << false << "" << QStringList{} << false << QStringList{"P003"} << QStringList{"P003"} << false;
    // Two picks are asked for, but the first closes the dialog and P003 is not reached.
    QTest::newRow("close flag c closes after the first pick")
        << false << "c" << QStringList{""} << true << QStringList{"P001", "P003"} << QStringList{"P001"} << true;
    QTest::newRow("close flag C")
        << false << "C" << QStringList{""} << true << QStringList{"P004"} << QStringList{"P004"} << true;
    // Both picks are items of category 02, the one chosen for the tree rows of this table.
    QTest::newRow("tree, refills the line, then appends")
        << true << "" << QStringList{"X"} << true << QStringList{"P003", "P004"} << QStringList{"P003", "P004"} << false;
}

void tst_Pickwell::gridPick()
{
    QFETCH(bool, tree);
    QFETCH(QString, closeFlag);
    QFETCH(QStringList, rowsBefore);
    QFETCH(bool, fromCell);
    QFETCH(QStringList, picks);
    QFETCH(QStringList, rowsAfter);
    QFETCH(bool, closedByPick);

    Vel::TreeList grid;
    // A spec reads name, caption and, for mx_id, button, which gives that column the cell button
    // the dialog is opened from.
    grid.setColumnSpecs({QStringLiteral("serial_number|项号"), QStringLiteral("mx_id|货号|button"),
                         QStringLiteral("mx_name|品名"), QStringLiteral("mx_price|单价")});
    for (const QString &id : rowsBefore)
        grid.appendRow({QString(), id});
    // The last line is the focused one, which decides the line that a pick from a cell fills.
    if (!rowsBefore.isEmpty())
        grid.setFocusedRow(grid.rowCount() - 1);
    // A pick must not pass for typing: edited has to stay silent while picked reports once for
    // each row taken.
    QSignalSpy edits(&grid, &Vel::TreeList::edited);
    QSignalSpy picked(&grid, &Vel::TreeList::picked);

    bool closed = false;
    DialogService::queueDialog([&](QDialog *dialog) {
        if (tree)
            chooseCategory(dialog, QStringLiteral("02"));
        for (const QString &id : picks) {
            // With the close flag the first pick closes the dialog, and a further click would act
            // on a closed one.
            if (!dialog->isVisible())
                break;
            if (!id.isEmpty())
                focusId(dialog, id);
            click(dialog, "SpeedButton4");
        }
        closed = !dialog->isVisible();
        // Without the flag the dialog stays open for more picks and has to be closed by hand.
        if (!closed)
            click(dialog, "SpeedButton7");
    });
    // The tree and the flat function take the same parameters, so one pointer serves both.
    const auto pickTo = tree ? &TrvSelectDataParamToGrid : &SelectDataParamToGrid;
    const auto open = [&] {
        pickTo(QStringLiteral("t_item"), &grid, QStringLiteral("t_grid"), closeFlag, QStringLiteral("请选择商品"), {});
    };
    if (fromCell)
        openFromCell(grid, QStringLiteral("mx_id"), open);
    else
        open();

    QCOMPARE(closed, closedByPick);
    QStringList ids;
    for (int row = 0; row < grid.rowCount(); ++row)
        ids << grid.cell(row, QStringLiteral("mx_id"));
    QCOMPARE(ids, rowsAfter);
    QCOMPARE(edits.count(), 0);
    // With the close flag one pick counts, however many the row asks for; otherwise the count
    // equals the picks made.
    QCOMPARE(picked.count(), closedByPick ? 1 : picks.size());
    const int last = grid.rowCount() - 1;
    // The focus ends on the line filled last. It is the last line in each data row, whether it was
    // refilled or appended.
    QCOMPARE(grid.focusedRow(), last);
    if (rowsAfter.last() == QLatin1String("P004")) {
        QCOMPARE(grid.cell(last, QStringLiteral("mx_name")), QStringLiteral("O'Brien linen"));
        // Compared as a number, so the way the database writes 0.5 does not matter.
        QCOMPARE(grid.cell(last, QStringLiteral("mx_price")).toDouble(), 0.5);
    }
}

void tst_Pickwell::typedCodeLookedUp_data()
{
    using Vel::Entries::CodeLookup;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("disabled"); // the user may not list the module
    QTest::addColumn<CodeLookup>("result");
    QTest::addColumn<QString>("code"); // afterwards
    QTest::addColumn<QString>("name");
    QTest::newRow("a known code") << "P002" << false << CodeLookup::Found << "P002" << "hammer drill";
    // The blanks are trimmed and the letter case is ignored. The edit then shows the code as it is
    // stored, so p004 between blanks becomes P004.
    QTest::newRow("another case, blanks around") << " p004 " << false << CodeLookup::Found << "P004" << "O'Brien linen";
    QTest::newRow("an unknown code") << "P999" << false << CodeLookup::Unknown << "P999" << "留着";
    // As a pattern this would match the four items. It has to be compared as plain text and be
    // reported as unknown.
    QTest::newRow("a pattern is no code") << "P00%" << false << CodeLookup::Unknown << "P00%" << "留着";
    QTest::newRow("nothing typed") << "" << false << CodeLookup::Unchecked << "" << "留着";
    // The lookup says Unchecked rather than Unknown here, so the caller can tell a wrong code from
    // one that could not be looked at.
    QTest::newRow("a module the user may not list") << "P002" << true << CodeLookup::Unchecked << "P002" << "留着";
}

// A code typed into the pick edit is found as the pick would find it, by
// the field the view maps into that edit, and fills what the pick fills.
void tst_Pickwell::typedCodeLookedUp()
{
    QFETCH(QString, typed);
    QFETCH(bool, disabled);
    QFETCH(Vel::Entries::CodeLookup, result);
    QFETCH(QString, code);
    QFETCH(QString, name);
    // The right asked is the one on the module whose records the view lists,
    // not the caller's.
    if (disabled) {
        // Ties the table behind the view to a module id, because the right in the next statement
        // is stored by module and not by table.
        m_sql->exec(QStringLiteral("insert into s_module (b_id, b_MainTableName) values ('t_items', 't_item')"));
        m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                                   " values ('clerk', 1, 'clerk', 't_items', '禁用')"));
        Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    }
    TargetForm form;
    form.code->setText(typed);
    // This text stands in the name edit before the lookup, and just a code that is found may
    // replace it.
    form.name->setText(QStringLiteral("留着"));
    // The calling module is b_customer although the view lists items. The code is compared with
    // b_id, because t_form maps that field to ItemCode.
    const Vel::Entries::CodeLookup found
        = LookUpDataToForm(QStringLiteral("b_customer"), &form, QStringLiteral("t_form"), QStringLiteral("ItemCode"));
    // The session and the two rows are put back before the comparisons, since a failed QCOMPARE
    // leaves the test at once and would pass the blocked user on.
    Vel::Session::instance().clear();
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
    m_sql->exec(QStringLiteral("delete from s_module where b_id='t_items'"));
    QCOMPARE(int(found), int(result));
    QCOMPARE(form.code->text(), code);
    QCOMPARE(form.name->text(), name);
    // Even an unknown code raises no message; telling the user is left to whoever called the
    // lookup.
    QCOMPARE(shownTexts(), QStringList());
}

void tst_Pickwell::parametersBoundByPosition_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("refused");
    // 01% takes in the categories 01 and 01_01, which hold P001 at 12.5 and P002 at 120. The
    // amount of 100 leaves P002.
    QTest::newRow("both") << QStringList{"01%", "100"} << QStringList{"P002"} << false;
    // The quote reaches the query as part of a bound value, so it matches no category and causes
    // no SQL error.
    QTest::newRow("quote in a value") << QStringList{"0'1", "0"} << QStringList{} << false;
    // The single value goes to :cate, so :least is the one without a value and the message must
    // name it.
    QTest::newRow("one missing") << QStringList{"02"} << QStringList{} << true;
}

void tst_Pickwell::parametersBoundByPosition()
{
    QFETCH(QStringList, params);
    QFETCH(QStringList, listed);
    QFETCH(bool, refused);
    Vel::TreeList grid;
    QStringList ids;
    // The step is queued for the refused row too, as the dialog still opens there, with an empty
    // list.
    DialogService::queueDialog([&](QDialog *dialog) {
        ids = columnTexts(dialog, QStringLiteral("编号"));
        dialog->reject();
    });
    SelectDataParamToGrid(QStringLiteral("t_item"), &grid, QStringLiteral("t_param"), QString(), QStringLiteral("选"),
                          params);
    QCOMPARE(ids, listed);
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // A refused call records the error and then the dialog, any other call the dialog alone.
    QCOMPARE(shown.size(), refused ? 2 : 1);
    if (refused) {
        QCOMPARE(shown.first().kind, DialogService::Kind::Error);
        QVERIFY2(shown.first().text.contains(QStringLiteral("least")), qPrintable(shown.first().text));
    }
}

// Views that cannot run are told about, never run half; nothing is written.
void tst_Pickwell::refusedViews_data()
{
    QTest::addColumn<QString>("selectId");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dialogShown");
    // A view without a query or without columns stops before the dialog is shown. The other
    // refusals appear with an open but empty dialog.
    QTest::newRow("no such view") << "t_missing" << "还未配置查询语句" << false;
    QTest::newRow("no columns") << "t_nocolumns" << "还未配置显示列" << false;
    QTest::newRow("not a select") << "t_write" << "不是单条 SELECT" << true;
    QTest::newRow("two statements") << "t_two" << "不是单条 SELECT" << true;
    QTest::newRow("a row too long") << "t_huge" << "超过 32 MB 的值" << true;
    QTest::newRow("refused by the database") << "t_syntax" << "有语法错误（在“=”附近）" << true;
}

void tst_Pickwell::refusedViews()
{
    QFETCH(QString, selectId);
    QFETCH(QString, message);
    QFETCH(bool, dialogShown);
    TargetForm form;
    // Queued just for the views whose dialog opens; a step left over would make cleanup() fail.
    if (dialogShown)
        DialogService::queueDialog([](QDialog *dialog) {
            QCOMPARE(gridOf(dialog)->model()->rowCount(), 0);
            dialog->reject();
        });
    SelectDataToForm(QStringLiteral("t_item"), &form, selectId, QString(), QStringLiteral("选"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), dialogShown ? 2 : 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Error);
    QVERIFY2(shown.first().text.contains(message), qPrintable(shown.first().text));
    // The four items from initTestCase() must be left, which shows that the deletes in t_write and
    // t_two did not run.
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_item")).toInt(), 4);
}

void tst_Pickwell::search_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("any letter case") << "名称" << "HAMMER" << QStringList{"P001", "P002"};
    // The amounts are matched by their text: 12 is found in 12.5 and in 120.
    QTest::newRow("number column as text") << "单价" << "12" << QStringList{"P001", "P002"};
    // The percent sign in the text is passed on as a wildcard, and it still finds the name that
    // ends in 100%.
    QTest::newRow("percent is a wildcard") << "名称" << "布 100%" << QStringList{"P003"};
    QTest::newRow("quote") << "名称" << "O'B" << QStringList{"P004"};
    // Neither may escape the closing "%" into a literal one (which would list P003).
    QTest::newRow("backslash is a plain character") << "名称" << "\\" << QStringList{};
    QTest::newRow("bang is a plain character") << "名称" << "!" << QStringList{};
    // Clearing the text lists the four items again, so an empty search is no filter.
    QTest::newRow("cleared text leaves out nothing named") << "名称" << "" << QStringList{"P001", "P002", "P003", "P004"};
    QTest::newRow("no match") << "编号" << "Z" << QStringList{};
}

void tst_Pickwell::search()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    Vel::TreeList grid;
    QStringList captions;
    QStringList ids;
    DialogService::queueDialog([&](QDialog *dialog) {
        auto *fields = dialog->findChild<QComboBox *>(QStringLiteral("whatfield"));
        // The captions are collected to show that the hidden memo column is not offered as a
        // search field.
        for (int i = 0; i < fields->count(); ++i)
            captions << fields->itemText(i);
        // Puts another text in first, so that even an empty search text is a change the edit
        // reports. The real text follows before the pause is over and replaces this one.
        dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue"))->setText(QStringLiteral("x"));
        ::search(dialog, caption, text, int(listed.size()));
        ids = columnTexts(dialog, QStringLiteral("编号"));
        dialog->reject();
    });
    SelectDataParamToGrid(QStringLiteral("t_item"), &grid, QStringLiteral("t_grid"), QString(), QStringLiteral("选"), {});
    QCOMPARE(captions, (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单价")}));
    QCOMPARE(ids, listed);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TSelectFrm")});
}

void tst_Pickwell::treeListsOneCategoryAndLoadsLevelsLazily()
{
    Vel::TreeList grid;
    QList<QStringList> listings;
    int childrenBefore = -1;
    int childrenAfter = -1;
    DialogService::queueDialog([&](QDialog *dialog) {
        auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        // The grid is read after each step, and the six listings are compared as a whole at the
        // end. This first one is taken before a category is chosen.
        listings << columnTexts(dialog, QStringLiteral("编号"));
        // The top item stands for no category: choosing it lists nothing at first, and later
        // leaves the listing of the category before it in place.
        tree->setCurrentItem(tree->topLevelItem(0));
        listings << columnTexts(dialog, QStringLiteral("编号"));
        QTreeWidgetItem *hardware = tree->topLevelItem(0)->child(0);
        // Category 01 has a child in the table but none in the tree yet; it is loaded when 01 is
        // chosen.
        childrenBefore = hardware->childCount();
        chooseCategory(dialog, QStringLiteral("01"));
        childrenAfter = hardware->childCount();
        // Gives P001 alone. P002 lies in 01_01 below, so a category does not list what its
        // subcategories hold.
        listings << columnTexts(dialog, QStringLiteral("编号"));
        chooseCategory(dialog, QStringLiteral("01_01"));
        listings << columnTexts(dialog, QStringLiteral("编号"));
        tree->setCurrentItem(tree->topLevelItem(0));
        listings << columnTexts(dialog, QStringLiteral("编号"));
        ::search(dialog, QStringLiteral("名称"), QStringLiteral("linen"), 1);
        // The search finds P004 although it is in category 02 and 01_01 was the last one chosen,
        // so searching is not limited to a category.
        listings << columnTexts(dialog, QStringLiteral("编号"));
        dialog->reject();
    });
    TrvSelectDataParamToGrid(QStringLiteral("t_item"), &grid, QStringLiteral("t_grid"), QString(), QStringLiteral("选"),
                             {});
    QCOMPARE(childrenBefore, 0);
    QCOMPARE(childrenAfter, 1);
    QCOMPARE(listings,
             (QList<QStringList>{{}, {}, {"P001"}, {"P002"}, {"P002"}, {"P004"}}));
}

void tst_Pickwell::newRecordStartsInACategoryAndIsListed_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("category");
    // These are categories of the customers, not the item categories made in initTestCase().
    QTest::newRow("tree, a category chosen") << true << "02_01" << "02_01";
    QTest::newRow("tree, none chosen: the first category") << true << "" << "01";
    QTest::newRow("flat: the first category") << false << "" << "01";
}

// "新增" opens the module's record form in the chosen category, or in the
// kind's first one, never in none; once saved, the new record is listed and
// focused.
void tst_Pickwell::newRecordStartsInACategoryAndIsListed()
{
    QFETCH(bool, tree);
    QFETCH(QString, chosen);
    QFETCH(QString, category);
    TargetForm form;
    QString categoryInForm;
    QString newId;
    QString focusedAfterSave;
    // The steps are used in the order in which the dialogs open: first this selection, then the
    // customer form that its button opens.
    DialogService::queueDialog([&](QDialog *dialog) {
        if (!chosen.isEmpty())
            chooseCategory(dialog, chosen);
        else
            ::search(dialog, QStringLiteral("客户名称"), QStringLiteral("新客户公司"), 0);
        // Blocks until the customer form has been saved and closed by the second callback, so the
        // focus read next is the one after the save.
        click(dialog, "SpeedButton3");
        const QModelIndex current = gridOf(dialog)->currentIndex();
        focusedAfterSave = current.sibling(current.row(), 0).data().toString();
        dialog->reject();
    });
    DialogService::queueDialog([&](QDialog *customer) {
        // The category and the new id are read before saving, as the form proposes them.
        categoryInForm = customer->findChild<QLineEdit *>(QStringLiteral("b_cateid"))->text();
        newId = customer->findChild<QLineEdit *>(QStringLiteral("b_id"))->text();
        customer->findChild<QLineEdit *>(QStringLiteral("b_name"))->setText(QStringLiteral("新客户公司"));
        // Saves the record. With the data saved, the close that follows raises no question, and
        // none is queued for it.
        customer->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
        customer->close();
    });
    if (tree)
        TrvSelectDataToForm(QStringLiteral("b_customer"), &form, QStringLiteral("cust_quote"),
                            QStringLiteral("g_username"), QStringLiteral("请选择客户"));
    else
        SelectDataToForm(QStringLiteral("b_customer"), &form, QStringLiteral("cust_sample"),
                         QStringLiteral("g_username"), QStringLiteral("请选择客户"));
    QCOMPARE(categoryInForm, category);
    QVERIFY(!newId.isEmpty());
    QCOMPARE(m_sql->value(QStringLiteral("select b_cateid from b_customer where b_id=:i"), {newId}).toString(), category);
    QCOMPARE(focusedAfterSave, newId);
    // The customers are shared with later tests, so the new one is removed again.
    m_sql->exec(QStringLiteral("delete from b_customer where b_id=:i"), {newId});
}

void tst_Pickwell::newRecordNeedsTheFullRight_data()
{
    QTest::addColumn<QString>("level");
    QTest::newRow("只读") << "只读";
    QTest::newRow("禁用") << "禁用";
}

// Short of "完全" on the module, "新增" is not offered, and asked anyway it
// says why and opens no form.
void tst_Pickwell::newRecordNeedsTheFullRight()
{
    QFETCH(QString, level);
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                               " values ('clerk', 1, 'clerk', 'b_customer', :q)"),
                {level});
    // The right is stored for this user, so it takes effect once the session carries the same id.
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    // Taken before the attempt, so the count afterwards shows whether a customer was added.
    const int customers = m_sql->value(QStringLiteral("select count(*) from b_customer")).toInt();
    TargetForm form;
    bool offered = false;
    // "禁用" does not even list the customers.
    const bool lists = level != u"禁用";
    // With 禁用 the call is refused before a dialog opens. A queued step would stay unused and make
    // cleanup() fail.
    if (lists) {
        DialogService::queueDialog([&](QDialog *dialog) {
            auto *add = dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton3"));
            offered = add->isEnabled();
            add->setEnabled(true); // as a door that forgot to ask
            // Pressing the button that was enabled by force must run into a second check, which
            // refuses with a message that names the level.
            add->click();
            dialog->reject();
        });
    }
    TrvSelectDataToForm(QStringLiteral("b_customer"), &form, QStringLiteral("cust_quote"), QStringLiteral("g_username"),
                        QStringLiteral("请选择客户"));
    // The session and the right are restored ahead of the comparisons, because a failed one leaves
    // the test at once.
    Vel::Session::instance().clear();
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
    QVERIFY(!offered);
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), lists ? 2 : 1); // the selection dialog and the refusal
    // The refusal may be the only entry or stand beside the dialog, so the level is looked for in
    // the whole list.
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(),
                        [&](const DialogService::Shown &s) { return s.text.contains(level); }));
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from b_customer")).toInt(), customers);
}

void tst_Pickwell::newRecordOnlyWhereItCanWork_data()
{
    QTest::addColumn<QString>("moduleId");
    QTest::addColumn<QString>("selectId");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("forced"); // what pressing it anyway says
    QTest::newRow("customers") << "b_customer" << "cust_sample" << true << "";
    QTest::newRow("common values: no module") << "" << "selectother" << false << "请与管理员联系!";
    QTest::newRow("quotation lines: no module") << "wx_quotesub" << "quote_wxht" << false << "请与管理员联系!";
    // Here and in the next row the button is disabled and pressing it by force has no effect, not
    // even a message.
    QTest::newRow("a document module: no categories") << "wx_quote" << "cust_sample" << false << "";
    QTest::newRow("a kind the factory does not make") << "t_item" << "t_form" << false << "";
}

// "新增" is offered only where it can make a record; pressed anyway where it
// cannot, it opens no form.
void tst_Pickwell::newRecordOnlyWhereItCanWork()
{
    QFETCH(QString, moduleId);
    QFETCH(QString, selectId);
    QFETCH(bool, offered);
    QFETCH(QString, forced);
    // Starts as the opposite of what is expected, so the comparison fails if the dialog does not
    // open.
    bool enabled = !offered;
    DialogService::queueDialog([&](QDialog *dialog) {
        auto *add = dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton3"));
        enabled = add->isEnabled();
        if (!enabled) {
            add->setEnabled(true);
            add->click();
        }
        dialog->reject();
    });
    TargetForm form;
    // This view belongs to the common-value pick, which has its own function and gives back a
    // string instead of filling a form.
    if (selectId == QLatin1String("selectother")) {
        QString result;
        SelectDataFromOtherEX(QStringLiteral("b_customer"), QStringLiteral("b_country"), result);
    } else {
        SelectDataParamToForm(moduleId, &form, selectId, QStringLiteral("g_username"), QStringLiteral("选"), {});
    }
    QCOMPARE(enabled, offered);
    QStringList expected{QStringLiteral("TSelectFrm")};
    // The message is raised while the dialog is open, so it is recorded ahead of it.
    if (!forced.isEmpty())
        expected.prepend(forced);
    QCOMPARE(shownTexts(), expected);
}

// "设置" goes to Gridcaster; the columns are rebuilt only when it confirms.
void tst_Pickwell::settingsRebuildColumnsOnConfirmOnly()
{
    Vel::TreeList grid;
    QStringList headers;
    DialogService::queueDialog([&](QDialog *dialog) {
        // Column 1 is the name column, the one whose caption and width the settings steps below
        // change.
        const auto header = [dialog] {
            return gridOf(dialog)->model()->headerData(1, Qt::Horizontal).toString();
        };
        headers << header();
        // Returns when the settings dialog has closed. The queue hands the cancelling step to this
        // click and the confirming step to the next.
        click(dialog, "SpeedButton2"); // cancelled
        headers << header();
        click(dialog, "SpeedButton2"); // confirmed
        headers << header();
        headers << QString::number(gridOf(dialog)->columnWidth(1));
        dialog->reject();
    });
    // Row 1 is b_name; cell 2 holds its caption and cell 3 its width. Both steps make the same
    // edit, so the button pressed is the sole difference between them.
    const auto editCaption = [](QDialog *settings) {
        auto *table = settings->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
        table->item(1, 2)->setText(QStringLiteral("品名"));
        table->item(1, 3)->setText(QStringLiteral("222"));
    };
    DialogService::queueDialog([&](QDialog *settings) {
        editCaption(settings);
        settings->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    });
    DialogService::queueDialog([&](QDialog *settings) {
        editCaption(settings);
        settings->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    SelectDataParamToGrid(QStringLiteral("t_item"), &grid, QStringLiteral("t_grid"), QString(), QStringLiteral("选"), {});
    QCOMPARE(headers, (QStringList{QStringLiteral("名称"), QStringLiteral("名称"), QStringLiteral("品名"),
                                   QStringLiteral("222")}));
    // The confirmed edit is stored in the shared view t_grid, so the caption and width are set
    // back to those from defineView().
    m_sql->exec(QStringLiteral("update s_selectcolumnlib set col_caption='名称', col_width=150"
                               " where selectid='t_grid' and col_field='b_name'"));
}

void tst_Pickwell::commonValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pick"); // b_id of the row to pick; empty closes
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("country") << "b_country" << "07003" << "日本" << "";
    QTest::newRow("closed without a pick") << "b_trade" << "" << "" << "";
    // The list this field stands for depends on a parameter that is empty, and the dialog opens
    // without rows instead of showing an error.
    QTest::newRow("empty parameter lists nothing") << "b_phone" << "" << "" << "";
    // Here the call ends with a message before a dialog opens, and the caller's text stays as it
    // was.
    QTest::newRow("no dictionary row keeps the result") << "b_nosuchfield" << "" << "old"
                                                        << "该字段还未配置!请与系统管理员联系";
}

void tst_Pickwell::commonValues()
{
    QFETCH(QString, field);
    QFETCH(QString, pick);
    QFETCH(QString, result);
    QFETCH(QString, message);
    int rows = -1;
    if (message.isEmpty()) {
        DialogService::queueDialog([&](QDialog *dialog) {
            rows = gridOf(dialog)->model()->rowCount();
            if (!pick.isEmpty()) {
                const QAbstractItemModel *model = gridOf(dialog)->model();
                for (int row = 0; row < model->rowCount(); ++row) {
                    // In this view the id is the third column, so the focusId() helper, which
                    // reads the first, cannot be used.
                    if (model->index(row, 2).data().toString() == pick)
                        gridOf(dialog)->setCurrentIndex(model->index(row, 0));
                }
                click(dialog, "SpeedButton4");
            } else {
                // A row is focused before closing, which shows that closing returns no value even
                // with a row ready to pick.
                gridOf(dialog)->setCurrentIndex(gridOf(dialog)->model()->index(rows - 1, 0));
                click(dialog, "SpeedButton7");
            }
        });
    }
    // A starting text tells the two outcomes apart: closing without a pick empties it, a field
    // without a dictionary row leaves it.
    QString value = QStringLiteral("old");
    SelectDataFromOtherEX(QStringLiteral("b_customer"), field, value);
    QCOMPARE(value, result);
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    if (!message.isEmpty()) {
        QCOMPARE(shown.first().text, message);
        return;
    }
    QCOMPARE(shown.first().title, QStringLiteral("常用数据及属性选择"));
    if (field == QLatin1String("b_phone"))
        QCOMPARE(rows, 0);
    else
        QVERIFY(rows > 3);

    QCOMPARE(SelectDataFromOther(QStringLiteral("06")), QString()); // no step: closed
    // The first row is focused when the dialog opens, so this pick takes it: USD for list 06.
    DialogService::queueDialog([](QDialog *dialog) { click(dialog, "SpeedButton4"); });
    QCOMPARE(SelectDataFromOther(QStringLiteral("06")), QStringLiteral("USD"));
    DialogService::takeShown();
}

// As a clerk would: F3 in the customer's country offers the countries.
void tst_Pickwell::customerPicksCountryWithF3()
{
    const std::unique_ptr<IRecordInterFace> factory(CreateObj(qApp, nullptr));
    IRecordInterFace *customers = factory->CreateRecordObject(QStringLiteral("b_customer"));
    QString before;
    QString after;
    // Three steps are queued in the order they are needed: the customer form, the country
    // selection and the question about unsaved changes.
    DialogService::queueDialog([&](QDialog *form) {
        auto *country = form->findChild<Vel::ClickEdit *>(QStringLiteral("b_country"));
        before = country->text();
        // A control gets the keyboard focus just in the active window, so the form is activated
        // before setFocus().
        QApplication::setActiveWindow(form);
        country->setFocus();
        // The key opens the selection and returns after its pick, so the text read next is the new
        // country.
        QTest::keyClick(country, Qt::Key_F3);
        after = country->text();
        form->close();
    });
    DialogService::queueDialog([](QDialog *dialog) {
        ::search(dialog, QStringLiteral("名称"), QStringLiteral("德"), 1);
        QTest::keyClick(gridOf(dialog), Qt::Key_Return);
    });
    // Closing the changed form asks whether to save. The No leaves customer C001 unchanged in the
    // database for the tests that follow.
    DialogService::queueButton(QMessageBox::No); // the change is not kept
    customers->EditDocument(QStringLiteral("C001"));
    QCOMPARE(before, QStringLiteral("中国"));
    QCOMPARE(after, QStringLiteral("德国"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // The inner dialog is recorded first, then the question, and the form last, because an entry
    // is added when its dialog ends.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(1).text, QStringLiteral("数据已改变，是否保存!"));
}

// Every delivered view is one read-only SELECT whose result has each field
// its columns show and its mapping copies.
void tst_Pickwell::deliveredViewsRunAndMapTheirFields()
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery views(&connection);
    // Leaves out the views defined in initTestCase(), whose ids begin with t, since several of
    // them are made to fail.
    views.setSql(QStringLiteral("select selectid, selectsql from s_selectsql where selectid not like 't%'"));
    views.open();
    // Keeps the loop below from passing on an empty or nearly empty table.
    QVERIFY(views.recordCount() >= 6);
    for (views.first(); !views.eof(); views.next()) {
        const QString id = views.field(0).asString();
        Vel::SqlQuery view(&connection);
        view.setSql(views.field(1).asString());
        // A view with parameters cannot be opened before they have values, and the value must also
        // bring rows, since an empty result fails below.
        for (int i = 0; i < view.paramCount(); ++i)
            view.param(i).setString(QStringLiteral("07"));
        Vel::StoredSelect::open(view);
        QVERIFY2(!view.isEmpty(), qPrintable(id));
        Vel::SqlQuery fields(&connection);
        // Puts the fields of the columns and those of the mapping in one list. The name :i occurs
        // twice and is set once.
        fields.setSql(QStringLiteral("select col_field from s_selectcolumnlib where selectid=:i union all"
                                     " select SourceField from s_selectdatamap where selectid=:i"));
        fields.paramByName(QStringLiteral("i")).setString(id);
        fields.open();
        QVERIFY2(fields.recordCount() > 0, qPrintable(id));
        for (fields.first(); !fields.eof(); fields.next())
            QVERIFY2(view.hasField(fields.field(0).asString()), qPrintable(id + u' ' + fields.field(0).asString()));
    }
}

// Each delivered view of the form mode opens in its dialog and its pick
// fills the caller's controls by the mapping.
void tst_Pickwell::deliveredViewsOpenAndPick_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QString>("keyCaption");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    // The key picks one row, control is the sole edit on the caller's form, and expected is what
    // the mapping must write into it.
    QTest::newRow("cust_quote") << "cust_quote" << "b_customer" << true << "客户编号" << "C003" << "CustomerName" << "东京丸山商事";
    QTest::newRow("cust_wxht") << "cust_wxht" << "b_customer" << true << "客户编号" << "C003" << "CustArea" << "日本";
    QTest::newRow("cust_sample") << "cust_sample" << "b_customer" << false << "客户编号" << "C003" << "cust_name" << "东京丸山商事";
    QTest::newRow("cust_doc") << "cust_doc" << "b_customer" << true << "客户编号" << "C003" << "CustomerID" << "C003";
    // names match without regard to case
    QTest::newRow("cust_typroduct") << "cust_typroduct" << "b_customer" << false << "客户编号" << "C003" << "CustomerName"
                                    << "东京丸山商事";
    QTest::newRow("supply_cght") << "supply_cght" << "b_supply" << true << "厂商编号" << "GYS00002" << "SupplySignatory" << "顾丽华";
    QTest::newRow("supply_wl") << "supply_wl" << "b_supply" << true << "供应商编号" << "GYS00002" << "b_mainsupplyname"
                               << "南通金叶家纺厂";
    QTest::newRow("forward_cy") << "forward_cy" << "b_othercompany" << true << "单位编号" << "WL00002" << "GoodAgentName"
                                << "宁波顺达货运代理公司";
}

void tst_Pickwell::deliveredViewsOpenAndPick()
{
    QFETCH(QString, id);
    QFETCH(QString, module);
    QFETCH(bool, tree);
    QFETCH(QString, keyCaption);
    QFETCH(QString, key);
    QFETCH(QString, control);
    QFETCH(QString, expected);

    // Holds just the control under test. The view's other destinations find nothing on this form
    // and are skipped, as in formPick().
    QWidget form;
    (new QLineEdit(&form))->setObjectName(control);
    DialogService::queueDialog([&](QDialog *dialog) {
        // The tree dialog starts empty, and a search reaches its rows without knowing their
        // category. The flat dialog lists them from the start.
        if (tree)
            ::search(dialog, keyCaption, key, 1);
        else
            focusId(dialog, key);
        click(dialog, "SpeedButton4");
    });
    (tree ? &TrvSelectDataToForm : &SelectDataToForm)(module, &form, id,
                                                      QStringLiteral("g_username"), QStringLiteral("请选择"));
    // The name tells whether the tree or the flat dialog was opened, and the single entry that no
    // message came up.
    QCOMPARE(shownTexts(), QStringList{QLatin1String(tree ? "TTrvSelectFrm" : "TSelectFrm")});
    QCOMPARE(form.findChild<QLineEdit *>(control)->text(), expected);
}

// Each delivered view of the grid mode fills the line it was opened from:
// the product views copy a product into the columns of each trade form.
void tst_Pickwell::deliveredGridViewsFillTheLine_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QString>("keyCaption");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected"); // column=value

    // The five columns that the four product views of the trade forms fill alike; the prices
    // differ from view to view and are added per row.
    const QStringList productLine{"mx_wlid=CP000001", "mx_b_name=纯棉T恤", "mx_b_ggxh=TS-101",
                                  "mx_supplyid=GYS00001", "mx_supplyname=绍兴华纺针织有限公司"};
    QTest::newRow("wl_quote") << "wl_quote" << true << "货号" << "CP000001"
                              << productLine + QStringList{"mx_price=5.95", "mx_b_price=30.74"};
    QTest::newRow("wl_wxht") << "wl_wxht" << true << "货号" << "CP000001"
                             << productLine + QStringList{"mx_price=5.95", "mx_b_price=30.74"};
    QTest::newRow("wl_doc") << "wl_doc" << true << "货号" << "CP000001"
                            << productLine + QStringList{"mx_wxprice=5.95", "mx_cgprice=30.74"};
    // Here mx_price is 30.74, the same as mx_b_price, while the quote and wxht views put 5.95 into
    // it.
    QTest::newRow("wl_cght") << "wl_cght" << true << "货号" << "CP000001"
                             << productLine + QStringList{"mx_price=30.74", "mx_b_price=30.74"};
    QTest::newRow("sp_sample") << "sp_sample" << false << "货号" << "CP000001"
                               << QStringList{"GoodsID=CP000001", "sp_name_c=纯棉T恤", "Price=5.95",
                                              "supplyid=GYS00001"};
    QTest::newRow("supply_sp") << "supply_sp" << false << "供应商编号" << "GYS00002"
                               << QStringList{"supplyid=GYS00002", "supply_name=南通金叶家纺厂"};
}

void tst_Pickwell::deliveredGridViewsFillTheLine()
{
    QFETCH(QString, id);
    QFETCH(bool, tree);
    QFETCH(QString, keyCaption);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);

    Vel::TreeList grid;
    // The grid gets just the columns that are expected, each with a cell button so that any of
    // them could open the pick.
    for (const QString &pair : expected)
        grid.addColumn(pair.section(u'=', 0, 0), {}, Vel::TreeListColumn::Kind::Button);
    // One empty line, focused, is the line the pick has to fill.
    grid.appendRow();
    grid.setFocusedRow(0);
    DialogService::queueDialog([&](QDialog *dialog) {
        ::search(dialog, keyCaption, key, 1);
        click(dialog, "SpeedButton4");
        // A pick without a close flag leaves the dialog open, so it is closed by a second click.
        click(dialog, "SpeedButton7");
    });
    openFromCell(grid, expected.first().section(u'=', 0, 0), [&] {
        (tree ? &TrvSelectDataParamToGrid : &SelectDataParamToGrid)(QStringLiteral("b_materiel"), &grid, id, QString(),
                                                                     QStringLiteral("请选择"), QStringList());
    });
    QCOMPARE(shownTexts(), QStringList{QLatin1String(tree ? "TTrvSelectFrm" : "TSelectFrm")});
    // Still one line: the pick filled the line it was opened from and appended none.
    QCOMPARE(grid.rowCount(), 1);
    // Name and value are compared together, so a failure shows which column is wrong.
    for (const QString &pair : expected)
        QCOMPARE(pair.section(u'=', 0, 0) + u'=' + grid.cell(0, pair.section(u'=', 0, 0)), pair);
}

// Every pick edit of the delivered dictionary names a common-value list that
// has entries (a category id of b_other_bmfl, not a caption).
void tst_Pickwell::deliveredCommonValueFieldsNameAList()
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery fields(&connection);
    fields.setSql(QStringLiteral("select col_TableName, col_FieldName, col_OtherComeFrom from s_columnlib"
                                 " where col_OtherComeFrom is not null"));
    fields.open();
    // A lower limit, so that the loop cannot pass for lack of rows.
    QVERIFY(fields.recordCount() >= 20);
    Vel::SqlQuery entries(&connection);
    entries.setSql(QStringLiteral("select count(*) from b_other where b_cateid=:c"));
    for (fields.first(); !fields.eof(); fields.next()) {
        // The same query is opened again for each field with a new value; the value has to be set
        // before open().
        entries.paramByName(QStringLiteral("c")).setString(fields.field(2).asString());
        entries.open();
        QVERIFY2(entries.field(0).asInteger() > 0,
                 qPrintable(fields.field(0).asString() + u'.' + fields.field(1).asString() + u' '
                            + fields.field(2).asString()));
    }
}

// Each call connects anew and gives its connection back when it returns.
void tst_Pickwell::eachCallHasItsOwnConnection()
{
    // Drops sessions kept from earlier tests, so that the names noted next do not include one that
    // a call could reuse.
    Vel::SqlConnection::closeIdleSessions();
    const QStringList before = QSqlDatabase::connectionNames();
    QStringList during;
    for (int call = 0; call < 2; ++call) {
        DialogService::queueDialog([&during, &before](QDialog *dialog) {
            // Taken while the dialog is open: a name missing from the first list belongs to the
            // call that is running.
            for (const QString &name : QSqlDatabase::connectionNames()) {
                if (!before.contains(name))
                    during << name;
            }
            dialog->reject();
        });
        SelectDataFromOther(QStringLiteral("01"));
        // A session kept for reuse would serve the next call.
        Vel::SqlConnection::closeIdleSessions();
    }
    // Two calls gave one new connection each, and the next check shows that the second did not
    // take over the first one's.
    QCOMPARE(during.size(), 2);
    QVERIFY(during.first() != during.last());
    // After both calls the list is as it was before, so neither call kept a connection.
    QCOMPARE(QSqlDatabase::connectionNames(), before);
    DialogService::takeShown();
}

QTEST_MAIN(tst_Pickwell)
#include "tst_pickwell.moc"
