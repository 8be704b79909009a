/*
 * Runs the category commands and the drag and drop of a list window against a test database, then
 * compares the stored rows with what the tree, the grid and the dialogs showed. The tables are
 * made once; before each test or data row they are emptied and a window is opened on them. Tests
 * that insert rows directly through SQL open another window afterwards, so that it reads them.
 * Answers to dialogs are queued before the command that asks for them is triggered, and
 * takeShown() then tells which dialogs and messages came up.
 */
#include "ListWindow.h"

#include <tests/support/ListTables.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/core/Session.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <QAbstractItemModel>
#include <QDialog>
#include <QMdiArea>
#include <QMimeData>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using Vel::DialogService;

class tst_CategoryTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addStoresIdsAndAncestors();
    void sixLevelsAtMost();
    void duplicateIdIsRefused();
    void blankCodeKeepsTheDialogOpen();
    void renameRewritesOnlyTheLeadingPath();
    void renameFailureKeepsTheNode();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteAsksAndRemoves();
    void codesThatArePrefixesKeepTheirChildrenApart();
    void dropMovesTheRecord();
    void dropFromElsewhereIsRefused();
    void belowFullCategoriesStayAsTheyAre_data();
    void belowFullCategoriesStayAsTheyAre();

private:
    // Adds a category under the current node through the editor.
    void add(ListWindow &list, const QString &code, const QString &name);
    QVariant stored(const QString &column, const QString &id);
    QTreeWidgetItem *node(ListWindow &list, const QString &id);
    bool drop(ListWindow &list, QMimeData *data, QTreeWidgetItem *target);

    // Declared in order of dependence: members are destroyed in reverse, so the SQL fixture, which
    // is built on the database, goes before it.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ListWindow> m_list;
};

void tst_CategoryTree::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    // The macro fills m_db, which the next line dereferences, so this order must stay.
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
    ListTables::createItemKind(*m_sql, *m_db);
}

void tst_CategoryTree::init()
{
    m_db->makeCurrent();
    DialogService::reset();
    // Both tables are emptied before the window opens, so each test starts with a bare root node
    // and an empty grid.
    m_sql->exec(QStringLiteral("delete from t_item_bmfl"));
    m_sql->exec(QStringLiteral("delete from t_item"));
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1000, 700);
    m_area->show();
    Vel::MdiWorkspace::setArea(m_area.get());
    m_list = std::make_unique<ListWindow>(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    QVERIFY(m_list->widget());
}

void tst_CategoryTree::cleanup()
{
    // ListWindow holds only a guarded pointer to its widget. The windows themselves belong to the
    // area and go with it, including those a test left behind when it replaced m_list.
    m_list.reset();
    m_area.reset();
}

void tst_CategoryTree::add(ListWindow &list, const QString &code, const QString &name)
{
    // The fields must be queued first: the editor opens and closes within the trigger call.
    DialogService::queueDialogFields({{"bm_b", code}, {"mc_b", name}});
    list.trigger("N1");
}

// The column name is put into the statement text because a bound value cannot stand for an
// identifier; the id is bound. For a row that does not exist the result is an invalid QVariant,
// which the delete tests rely on.
QVariant tst_CategoryTree::stored(const QString &column, const QString &id)
{
    return m_sql->value(QStringLiteral("select %1 from t_item_bmfl where b_id=:id").arg(column), {id});
}

// Finding a node also makes it the current one. Calls whose result is dropped are there for that
// effect: they choose the category that the next command works on.
QTreeWidgetItem *tst_CategoryTree::node(ListWindow &list, const QString &id)
{
    return ListTables::select(list.tree(), id);
}

void tst_CategoryTree::addStoresIdsAndAncestors()
{
    // The first top-level item is the root, not a category; what is added under it gets level 1.
    m_list->tree()->setCurrentItem(m_list->tree()->topLevelItem(0));
    add(*m_list, QStringLiteral("01"), QStringLiteral("A"));
    QCOMPARE(stored("mc_a", "01").toString(), QStringLiteral("A"));
    QCOMPARE(stored("js", "01").toInt(), 1);
    // A top category has no ancestors, so all six pairs of ancestor columns are blank. Compared as
    // strings, NULL and empty text pass alike.
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(stored(QStringLiteral("bm_%1_b").arg(k), "01").toString(), QString());
        QCOMPARE(stored(QStringLiteral("mc_%1_b").arg(k), "01").toString(), QString());
    }
    QVERIFY(node(*m_list, "01"));
    add(*m_list, QStringLiteral("02"), QStringLiteral("B"));
    // Ids and full names are joined with an underscore along the path: code 02 under 01 is stored
    // as 01_02, named A_B. Its first ancestor pair repeats the parent's id and name, and the
    // second stays blank.
    QCOMPARE(stored("mc_a", "01_02").toString(), QStringLiteral("A_B"));
    QCOMPARE(stored("js", "01_02").toInt(), 2);
    QCOMPARE(stored("bm_1_b", "01_02").toString(), QStringLiteral("01"));
    QCOMPARE(stored("mc_1_b", "01_02").toString(), QStringLiteral("A"));
    QCOMPARE(stored("bm_2_b", "01_02").toString(), QString());
    QCOMPARE(stored("mc_2_b", "01_02").toString(), QString());
    // Shown once, also after the parent's children are read again.
    QTreeWidgetItem *parent = node(*m_list, "01");
    QCOMPARE(parent->childCount(), 1);
    QCOMPARE(parent->child(0)->text(0), QStringLiteral("B"));
    // One editor per add and no message besides.
    QCOMPARE(DialogService::takeShown().size(), 2);
}

void tst_CategoryTree::sixLevelsAtMost()
{
    m_list->tree()->setCurrentItem(m_list->tree()->topLevelItem(0));
    QString id;
    for (int level = 1; level <= 6; ++level) {
        // Pads the level to two digits, so level 1 gives code 01.
        const QString code = QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'));
        add(*m_list, code, QStringLiteral("L%1").arg(level));
        id = id.isEmpty() ? code : id + u'_' + code;
        // Besides checking that the node exists, this makes it current, so that the next round
        // adds one level deeper. The id grows as 01, 01_02, 01_02_03.
        QVERIFY2(node(*m_list, id), qPrintable(id));
    }
    QCOMPARE(id, QStringLiteral("01_02_03_04_05_06"));
    QCOMPARE(stored("js", id).toInt(), 6);
    QCOMPARE(stored("mc_a", id).toString(), QStringLiteral("L1_L2_L3_L4_L5_L6"));
    // Each ancestor column holds the whole path down to its level, not just the one code. The last
    // used pair is the fifth, since a sixth-level category has five ancestors.
    QCOMPARE(stored("bm_5_b", id).toString(), QStringLiteral("01_02_03_04_05"));
    QCOMPARE(stored("mc_5_b", id).toString(), QStringLiteral("L1_L2_L3_L4_L5"));
    QCOMPARE(stored("bm_6_b", id).toString(), QString());
    // Discards the six editors shown so far, so that the list read below holds the refusal alone.
    DialogService::takeShown();
    add(*m_list, QStringLiteral("07"), QStringLiteral("L7"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("最多只能分六层，不能再分类了"));
    // The fields queued for the seventh level are still waiting: the refusal comes before an
    // editor opens. The reset in init() drops them before the next test.
    QCOMPARE(DialogService::pendingSteps(), 1);
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_item_bmfl")).toInt(), 6);
}

void tst_CategoryTree::duplicateIdIsRefused()
{
    m_list->tree()->setCurrentItem(m_list->tree()->topLevelItem(0));
    add(*m_list, QStringLiteral("01"), QStringLiteral("A"));
    // Back to the root, because the same code under 01 would give the new id 01_01 and no clash.
    m_list->tree()->setCurrentItem(m_list->tree()->topLevelItem(0));
    add(*m_list, QStringLiteral("01"), QStringLiteral("again"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // Two editors and the refusal. The refusal is last, so the clash is reported after the second
    // editor has closed, unlike a blank code, which is reported while the editor is still open.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.last().text, QStringLiteral("您输入的编码重复了！请检查"));
    QCOMPARE(stored("mc_b", "01").toString(), QStringLiteral("A"));
    QCOMPARE(m_list->tree()->topLevelItem(0)->childCount(), 1);
}

void tst_CategoryTree::blankCodeKeepsTheDialogOpen()
{
    m_list->tree()->setCurrentItem(m_list->tree()->topLevelItem(0));
    // Two steps for a single editor: the first enters only spaces and is refused, the second
    // answers the same dialog again with code 05.
    DialogService::queueDialogFields({{"bm_b", "  "}, {"mc_b", "A"}});
    DialogService::queueDialogFields({{"bm_b", "05"}, {"mc_b", ""}});
    m_list->trigger("N1");
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // A dialog is listed once it has closed, so the warning raised while it was open comes first.
    // A single dialog entry shows that the editor was not opened anew.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, QStringLiteral("请输入编码"));
    QCOMPARE(shown.at(0).title, QStringLiteral("警告"));
    QCOMPARE(shown.at(0).kind, DialogService::Kind::Warning);
    QCOMPARE(shown.at(1).kind, DialogService::Kind::Dialog);
    // An empty name is accepted.
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_item_bmfl where b_id='05'")).toInt(), 1);
}

// The names are chosen to catch a plain text replacement. Renaming A to X must turn A_BA_A into
// X_BA_A; replacing each A would give X_BX_X.
void tst_CategoryTree::renameRewritesOnlyTheLeadingPath()
{
    m_list->tree()->setCurrentItem(m_list->tree()->topLevelItem(0));
    add(*m_list, QStringLiteral("01"), QStringLiteral("A"));
    // Makes the category just added current, so that the next one goes beneath it.
    node(*m_list, "01");
    add(*m_list, QStringLiteral("02"), QStringLiteral("BA"));
    node(*m_list, "01_02");
    add(*m_list, QStringLiteral("03"), QStringLiteral("A"));
    QTreeWidgetItem *top = node(*m_list, "01");
    DialogService::queueDialogFields({{"mc_b", "X"}});
    m_list->trigger("N2");
    QCOMPARE(top->text(0), QStringLiteral("X"));
    QCOMPARE(stored("mc_a", "01").toString(), QStringLiteral("X"));
    QCOMPARE(stored("mc_b", "01").toString(), QStringLiteral("X"));
    QCOMPARE(stored("mc_a", "01_02").toString(), QStringLiteral("X_BA"));
    QCOMPARE(stored("mc_a", "01_02_03").toString(), QStringLiteral("X_BA_A"));
    // The descendants' full names follow the rename, but the ancestor name copied into them when
    // they were added keeps its old value.
    QCOMPARE(stored("mc_1_b", "01_02").toString(), QStringLiteral("A"));
    QCOMPARE(stored("bm_b", "01").toString(), QStringLiteral("01"));

    // A middle level: its own path and its descendants'.
    node(*m_list, "01_02");
    DialogService::queueDialogFields({{"mc_b", "Y"}});
    m_list->trigger("N2");
    QCOMPARE(stored("mc_a", "01_02").toString(), QStringLiteral("X_Y"));
    QCOMPARE(stored("mc_a", "01_02_03").toString(), QStringLiteral("X_Y_A"));
    // The parent's path lies above the renamed node and must not change.
    QCOMPARE(stored("mc_a", "01").toString(), QStringLiteral("X"));
}

void tst_CategoryTree::renameFailureKeepsTheNode()
{
    m_list->tree()->setCurrentItem(m_list->tree()->topLevelItem(0));
    add(*m_list, QStringLiteral("01"), QStringLiteral("A"));
    QTreeWidgetItem *top = node(*m_list, "01");
    DialogService::takeShown();
    // The category table goes while the editor is open, so the write fails.
    DialogService::queueDialog([this](QDialog *dialog) {
        m_sql->exec(QStringLiteral("drop table t_item_bmfl"));
        DialogService::fillFields(dialog, {{"mc_b", "X"}});
        dialog->accept();
    });
    m_list->trigger("N2");
    // The table is made again before the first check, since a failed check leaves the function at
    // once and init() of the next test deletes from this table.
    ListTables::createCategoryTable(*m_sql, *m_db, QStringLiteral("t_item_bmfl"));
    // The node's text may change only after the write has succeeded.
    QCOMPARE(top->text(0), QStringLiteral("A"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().kind, DialogService::Kind::Error);
}

void tst_CategoryTree::deleteRefusals_data()
{
    // Tells which obstacle is set up: a subcategory when true, a record filed under the category
    // when false.
    QTest::addColumn<bool>("child");
    QTest::addColumn<QString>("message");
    QTest::newRow("subcategory") << true << "请先删除子类!";
    QTest::newRow("records") << false << "请先删除该类下的数据!";
}

void tst_CategoryTree::deleteRefusals()
{
    QFETCH(bool, child);
    QFETCH(QString, message);
    ListTables::addCategory(*m_sql, QStringLiteral("01"), QStringLiteral("A"), 1);
    if (child)
        ListTables::addCategory(*m_sql, QStringLiteral("01_02"), QStringLiteral("B"), 2);
    else
        ListTables::addItem(*m_sql, QStringLiteral("I1"), QStringLiteral("a"), QStringLiteral("01"));
    // Opened after the inserts; the window from init() had read empty tables.
    m_list = std::make_unique<ListWindow>(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    // The check is made in the database, not on what the list shows.
    m_list->search(QStringLiteral("名称"), QStringLiteral("nothing"));
    node(*m_list, "01");
    // No record has this name, so the grid is empty although I1 is still stored under 01 in the
    // second data row. A check on the visible rows would let the delete through.
    m_list->search(QStringLiteral("名称"), QStringLiteral("nothing"));
    QCOMPARE(m_list->model()->rowCount(), 0);
    m_list->trigger("N3");
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // The refusal is the only message: no confirmation is asked for first, which is why no button
    // was queued.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QVERIFY(stored("b_id", "01").isValid());
}

void tst_CategoryTree::deleteAsksAndRemoves()
{
    ListTables::addCategory(*m_sql, QStringLiteral("01"), QStringLiteral("A"), 1);
    m_list = std::make_unique<ListWindow>(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    node(*m_list, "01");
    // Cancel must leave the row in place and the node current, because the second trigger below
    // does not select it again.
    DialogService::queueButton(QMessageBox::Cancel);
    m_list->trigger("N3");
    QVERIFY(stored("b_id", "01").isValid());
    DialogService::queueButton(QMessageBox::Yes);
    m_list->trigger("N3");
    QVERIFY(!stored("b_id", "01").isValid());
    QCOMPARE(m_list->tree()->topLevelItem(0)->childCount(), 0);
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // Each trigger asked once, and the successful delete adds no message of its own.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first().text, QStringLiteral("您确认要删除吗？"));
}

// Children are told apart by the separator after the parent's id, not by a bare prefix or an
// unescaped pattern. Taken as a pattern, the id P% would also match PQ_Z, and the prefix A1 would
// also take in A10_X.
void tst_CategoryTree::codesThatArePrefixesKeepTheirChildrenApart()
{
    // A1 is a prefix of A10, and "%" would match any code.
    ListTables::addCategory(*m_sql, QStringLiteral("A1"), QStringLiteral("同"), 1);
    ListTables::addCategory(*m_sql, QStringLiteral("A10"), QStringLiteral("同"), 1);
    ListTables::addCategory(*m_sql, QStringLiteral("A10_X"), QStringLiteral("同_X"), 2);
    ListTables::addCategory(*m_sql, QStringLiteral("P%"), QStringLiteral("P"), 1);
    ListTables::addCategory(*m_sql, QStringLiteral("PQ"), QStringLiteral("Q"), 1);
    ListTables::addCategory(*m_sql, QStringLiteral("PQ_Z"), QStringLiteral("Q_Z"), 2);
    m_list = std::make_unique<ListWindow>(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    QCOMPARE(node(*m_list, "A10")->childCount(), 1);
    QCOMPARE(node(*m_list, "P%")->childCount(), 0);
    // This lookup comes last on purpose: it leaves A1 current for the rename and the delete that
    // follow.
    QCOMPARE(node(*m_list, "A1")->childCount(), 0);

    // Renaming A1 leaves A10's child alone; A10's child does not stop A1's delete.
    DialogService::queueDialogFields({{"mc_b", "新"}});
    m_list->trigger("N2");
    QCOMPARE(stored("mc_a", "A1").toString(), QStringLiteral("新"));
    QCOMPARE(stored("mc_a", "A10_X").toString(), QStringLiteral("同_X"));
    DialogService::queueButton(QMessageBox::Yes);
    m_list->trigger("N3");
    QVERIFY(!stored("b_id", "A1").isValid());
    QVERIFY(stored("b_id", "A10_X").isValid());
}

// Sends the drag and the drop straight to the viewport, where an item view receives them, and
// returns whether the entering drag was accepted. The drop is sent even after a refusal, so the
// refusal tests also cover the drop handling itself. The target must be visible in the tree, as
// its rectangle gives the drop position. Events are handled before sendEvent returns, so the
// database can be read right after.
bool tst_CategoryTree::drop(ListWindow &list, QMimeData *data, QTreeWidgetItem *target)
{
    QWidget *viewport = list.tree()->viewport();
    const QPoint at = list.tree()->visualItemRect(target).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    return enter.isAccepted();
}

void tst_CategoryTree::dropMovesTheRecord()
{
    ListTables::addCategory(*m_sql, QStringLiteral("01"), QStringLiteral("A"), 1);
    ListTables::addCategory(*m_sql, QStringLiteral("02"), QStringLiteral("B"), 1);
    ListTables::addItem(*m_sql, QStringLiteral("I1"), QStringLiteral("a"), QStringLiteral("01"));
    ListTables::addItem(*m_sql, QStringLiteral("I2"), QStringLiteral("b"), QStringLiteral("01"));
    m_list = std::make_unique<ListWindow>(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    node(*m_list, "01");
    // The row is looked up by id, as its place depends on the grid's order. Category 01 was
    // selected just before, so both of its records are listed.
    const QModelIndexList dragged{m_list->model()->index(m_list->column().indexOf(QStringLiteral("I2")), 1)};
    QTreeWidgetItem *root = m_list->tree()->topLevelItem(0);

    std::unique_ptr<QMimeData> data(m_list->model()->mimeData(dragged));
    // The root accepts the drag, but it is no category, so I2 stays in 01.
    QVERIFY(drop(*m_list, data.get(), root));
    QCOMPARE(m_sql->value(QStringLiteral("select b_cateid from t_item where b_id='I2'")).toString(), QStringLiteral("01"));

    // The row dragged is moved, whichever row is focused when it lands.
    m_list->grid()->setCurrentIndex(m_list->model()->index(m_list->column().indexOf(QStringLiteral("I1")), 0));
    QVERIFY(drop(*m_list, data.get(), root->child(1)));
    QCOMPARE(m_sql->value(QStringLiteral("select b_cateid from t_item where b_id='I2'")).toString(), QStringLiteral("02"));
    QCOMPARE(m_sql->value(QStringLiteral("select b_cateid from t_item where b_id='I1'")).toString(), QStringLiteral("01"));
    // The grid still shows category 01 and has been read again: I2 is gone from it.
    QCOMPARE(m_list->column(), QStringList{"I1"});
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_CategoryTree::dropFromElsewhereIsRefused()
{
    ListTables::addCategory(*m_sql, QStringLiteral("01"), QStringLiteral("A"), 1);
    ListTables::addCategory(*m_sql, QStringLiteral("02"), QStringLiteral("B"), 1);
    ListTables::addItem(*m_sql, QStringLiteral("I1"), QStringLiteral("a"), QStringLiteral("01"));
    m_list = std::make_unique<ListWindow>(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    // A second window on the same tables, so its data differs from an accepted drag only in the
    // window it comes from.
    ListWindow other(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    other.select(QStringLiteral("01"));
    node(*m_list, "01");
    std::unique_ptr<QMimeData> foreign(other.model()->mimeData({other.model()->index(0, 0)}));
    QVERIFY(!drop(*m_list, foreign.get(), m_list->tree()->topLevelItem(0)->child(1)));
    // Plain text that happens to be the id of an existing record must not pass for a dragged row.
    QMimeData plain;
    plain.setText(QStringLiteral("I1"));
    QVERIFY(!drop(*m_list, &plain, m_list->tree()->topLevelItem(0)->child(1)));
    // Checked after both attempts: neither drop wrote anything, although each was delivered.
    QCOMPARE(m_sql->value(QStringLiteral("select b_cateid from t_item where b_id='I1'")).toString(), QStringLiteral("01"));
}

void tst_CategoryTree::belowFullCategoriesStayAsTheyAre_data()
{
    QTest::addColumn<QString>("atOpening"); // the clerk's right when the window opens
    QTest::addColumn<QString>("atCommand"); // and when the command is triggered
    QTest::addColumn<QString>("action");
    const QString full = QStringLiteral("完全");
    const QString readOnly = QStringLiteral("只读");
    const QString disabled = QStringLiteral("禁用");
    // Three rows for each of the three commands. In the first the right is low from the start; in
    // the other two it is full at opening and lowered afterwards.
    for (const char *action : {"N1", "N2", "N3"}) {
        QTest::addRow("read-only, %s", action) << readOnly << readOnly << action;
        QTest::addRow("lowered to read-only while open, %s", action) << full << readOnly << action;
        QTest::addRow("lowered to disabled while open, %s", action) << full << disabled << action;
    }
}

// Short of "完全" the window offers no category command and no drag, and a
// command triggered anyway (the window was opened before the right was
// lowered) writes nothing and says why.
void tst_CategoryTree::belowFullCategoriesStayAsTheyAre()
{
    QFETCH(QString, atOpening);
    QFETCH(QString, atCommand);
    QFETCH(QString, action);
    ListTables::addCategory(*m_sql, QStringLiteral("01"), QStringLiteral("A"), 1);
    // The old row is deleted first, so the clerk has a single right whenever the window or a
    // command looks it up.
    const auto setRight = [this](const QString &level) {
        m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
        m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                                   " values ('clerk', 1, 'clerk', 't_item', :level)"),
                    {level});
    };
    // The right and the user must both be set before the window opens, since opening decides what
    // is enabled.
    setRight(atOpening);
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    m_list = std::make_unique<ListWindow>(m_area.get(), QStringLiteral("t_item"), QStringLiteral("t_item_bmfl"));
    node(*m_list, "01");
    auto *command = m_list->child<QAction>(qPrintable(action));
    // Only the rows that open with the full right expect an enabled command and a draggable grid;
    // for the read-only rows both must be off.
    const bool full = atOpening == u"完全";
    QCOMPARE(command->isEnabled(), full);
    QCOMPARE(m_list->grid()->dragEnabled(), full);

    // The window stays open across this change, so its actions still reflect the earlier right.
    setRight(atCommand);
    // What the command would need to go through.
    if (action == u"N3")
        DialogService::queueButton(QMessageBox::Yes);
    else
        DialogService::queueDialogFields({{"bm_b", "09"}, {"mc_b", "新名"}});
    // QAction ignores trigger() while disabled, so the read-only rows would otherwise never reach
    // the command's own check.
    command->setEnabled(true);
    command->trigger();
    // The user and the right are cleared before the checks, because a failed check returns at once
    // and would leave the clerk signed in for the tests after it.
    Vel::Session::instance().clear();
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));

    // Each command would leave its own trace: an add makes two rows, a delete none, and a rename
    // changes the name from A.
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_item_bmfl")).toInt(), 1);
    QCOMPARE(stored("mc_b", "01").toString(), QStringLiteral("A"));
    QCOMPARE(node(*m_list, "01")->text(0), QStringLiteral("A"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    // The message must name the right as it stands at the command, such as 禁用 in the rows lowered
    // to disabled, not the one from opening.
    QVERIFY2(shown.first().text.contains(atCommand), qPrintable(shown.first().text));
    // The queued answer was not used up, as the command stopped before asking.
    DialogService::reset();
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class is declared in a source file, not in a header.
QTEST_MAIN(tst_CategoryTree)
#include "tst_categorytree.moc"
