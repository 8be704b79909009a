/*
 * Drives a list window (category tree, grid, quick search, filter and record buttons) against a
 * test database and compares what it shows and stores with known rows. The database and its item
 * rows are set up once and shared, so a test that changes those rows or their dictionary entries
 * puts them back; before each test the cached dictionary is dropped and a new MDI area is made.
 * Dialogs are answered by queueing a reply before the click that opens them, and takeShown() then
 * tells which ones appeared. A typical test opens a window, picks a category, acts, and compares
 * the ids in the grid.
 */
#include "ListWindow.h"

#include <tests/support/ListTables.h>

#include <db/builder/DialectWriter.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/Rosterkeep.h>

#include <framework/records/IRecordInterFace.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

using Vel::DialogService;

// Qt Test finds the private slots by name: initTestCase() runs once, init() and cleanup() around
// each test and each data row, and a slot ending in _data supplies the rows of the test whose name
// it extends.
class tst_Listvane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void productListLeavesPicturesInTheDatabase();
    void columnsComeFromTheDictionary();
    void everyDictionaryColumnOfBOtherHidingTheInvisible();
    void searchFieldsFollowTheSearchOrder();
    void quickSearch_data();
    void quickSearch();
    void tableWithoutSearchColumnDisablesSearch();
    void categoryListsItsRowsAndRootKeepsThem();
    void filterNoSelectKeepsRows();
    void filterOffersTheTablesDictionaryColumns();
    void filterValuesAreBound_data();
    void filterValuesAreBound();
    void layoutSaveIsAppliedOnReopening();
    void recordChangedReloadsAndFocusesTheSavedRow();
    void longListIsReadAPageAtATime();
    void longListSortsInTheDatabase_data();
    void longListSortsInTheDatabase();
    void recordChangedFocusesARowBeyondTheFirstPage();
    void deleteAsksFirst();
    void newOnlyUnderACategory();
    void openAndDeleteThroughTheRecordKind();
    void deleteRefusesARecordSavedSinceTheListing();
    void windowsKeepTheirOwnRows();
    void closingReleasesTheConnections();
    void windowWorksOnOneConnection();
    void disabledModuleOpensNoWindow();
    void userListNeverReadsPasswords();

private:
    // Category "05" with LongRows rows: L10001 ... , names in another order,
    // every hundredth amount NULL. Removed again by the caller's guard.
    [[nodiscard]] std::shared_ptr<void> addLongList();
    // Must stay above 1000, since the paging test expects full pages up to row 500 and row 1000.
    // It shares no factor with 7, so the names made from (i * 7) % LongRows are all different, and
    // 10000 + i keeps five digits, so ids sort as text in number order.
    static constexpr int LongRows = 1234;

    // Gives null when the window was refused, so a test can check the pointer. The caller owns the
    // window.
    std::unique_ptr<ListWindow> open(const QString &table = QStringLiteral("t_item"),
                                     const QString &categories = QStringLiteral("t_item_bmfl"));
    // The fields that the list's filter dialog offers; the dialog is cancelled.
    static QStringList offeredFilterFields(const ListWindow &list);

    // Members are destroyed in reverse order: the area first, then the SQL helper, then the
    // database it was built on, and the isolation last. Keep this order when adding members.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QMdiArea> m_area;
};

void tst_Listvane::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_sql = std::make_unique<SqlFixture>(*m_db);
    ListTables::createItemKind(*m_sql, *m_db);
    ListTables::addCategory(*m_sql, QStringLiteral("01"), QStringLiteral("水果"), 1);
    ListTables::addCategory(*m_sql, QStringLiteral("01_02"), QStringLiteral("热带"), 2);
    ListTables::addCategory(*m_sql, QStringLiteral("03"), QStringLiteral("点心"), 1);
    // The rows are chosen for the searches: I1 and I2 differ in the case of their first letter, I2
    // has an underscore, I4 has no name, and I6 carries a backslash, an exclamation mark and an
    // underscore. I6 sits in category 09, which is not in the tree, so only a search or a filter
    // reaches it.
    ListTables::addItem(*m_sql, QStringLiteral("I1"), QStringLiteral("Apple pie"), QStringLiteral("03"));
    ListTables::addItem(*m_sql, QStringLiteral("I2"), QStringLiteral("apple_tart"), QStringLiteral("03"));
    ListTables::addItem(*m_sql, QStringLiteral("I3"), QStringLiteral("Banana"), QStringLiteral("01_02"));
    ListTables::addItem(*m_sql, QStringLiteral("I4"), QString(), QStringLiteral("01"));
    ListTables::addItem(*m_sql, QStringLiteral("I5"), QStringLiteral("Cherry"), QStringLiteral("01"));
    // The one amount the number searches look for: 25 is found by "25", by greater than 2 and by
    // starting with 2.
    m_sql->exec(QStringLiteral("update t_item set b_amount=25 where b_id='I5'"));
    ListTables::addItem(*m_sql, QStringLiteral("I6"), QStringLiteral("Q\\R!S_T"), QStringLiteral("09"));
}

void tst_Listvane::init()
{
    m_db->makeCurrent();
    // The program reads the dictionary once; the tests change it behind
    // its back, and forget what it read as the dictionary tools do.
    Vel::SqlConnection::forgetCatalogue();
    // Many tests end by checking that no dialog was shown, so nothing recorded or queued by an
    // earlier test may carry over.
    DialogService::reset();
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1000, 700);
    m_area->show();
    // The workspace gets a plain pointer; the fixture keeps ownership and deletes the area in
    // cleanup().
    Vel::MdiWorkspace::setArea(m_area.get());
}

void tst_Listvane::cleanup()
{
    // A failed check returns from the test function at once, so its local windows are already gone
    // when the area is deleted here.
    m_area.reset();
}

std::unique_ptr<ListWindow> tst_Listvane::open(const QString &table, const QString &categories)
{
    auto window = std::make_unique<ListWindow>(m_area.get(), table, categories);
    // When widget() is null the ListWindow is destroyed on return and the caller gets null;
    // disabledModuleOpensNoWindow() relies on that.
    return window->widget() ? std::move(window) : nullptr;
}

QStringList tst_Listvane::offeredFilterFields(const ListWindow &list)
{
    QStringList offered;
    // Queued before the click, because the click runs the dialog and comes back only when it is
    // closed. The lambda fills a local by reference, so it has to run before this method returns.
    // The dialog must have a combo box named "field".
    DialogService::queueDialog([&offered](QDialog *dialog) {
        auto *fields = dialog->findChild<QComboBox *>(QStringLiteral("field"));
        for (int i = 0; i < fields->count(); ++i)
            offered << fields->itemText(i);
        // Rejecting leaves the list's rows unfiltered. The dialog still counts as shown, which a
        // caller of takeShown() has to allow for.
        dialog->reject();
    });
    list.click("SpeedButton4");
    return offered;
}

// Pictures are never read for a list: by category, by quick search or by
// the filter's statement, the list names its columns.
void tst_Listvane::productListLeavesPicturesInTheDatabase()
{
    m_sql->exec(QStringLiteral("insert into b_materiel_bmfl (b_id, mc_a, bm_b, mc_b, js) values ('P1', '灯具', 'P1', '灯具', 1)"));
    // The two help codes differ, so the later search for "LED" can match CPX1 alone. The pictures
    // are bound as bytes, in the order of :a and :b.
    m_sql->exec(QStringLiteral("insert into b_materiel (b_id, b_name, b_helpcode, b_cateid, b_image) values"
                               " ('CPX1', 'LED台灯', 'LEDtd', 'P1', :a), ('CPX2', '电风扇', 'dfs', 'P1', :b)"),
                {QByteArray(5000, 'x'), QByteArray(5000, 'y')});
    const auto list = open(QStringLiteral("b_materiel"), QStringLiteral("b_materiel_bmfl"));
    QVERIFY(list);
    list->select(QStringLiteral("P1"));
    QCOMPARE(list->column(QStringLiteral("产品编号")), (QStringList{"CPX1", "CPX2"}));
    // The query object is looked up once and its text read again after the search, so it has to
    // stay the same object while its statement changes.
    const auto *query = list->widget()->findChild<Vel::SqlQuery *>(QStringLiteral("ListQuery"));
    QVERIFY(query);
    QVERIFY2(!query->sql().contains(QStringLiteral("b_image"), Qt::CaseInsensitive), qPrintable(query->sql()));
    // A star would fetch the picture without naming it, so the check for the column name alone
    // would not be enough.
    QVERIFY2(!query->sql().contains(u'*'), qPrintable(query->sql()));
    list->search(QStringLiteral("助记码"), QStringLiteral("LED"));
    QCOMPARE(list->column(QStringLiteral("产品编号")), QStringList{"CPX1"});
    QVERIFY(!query->sql().contains(u'*'));
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Listvane::columnsComeFromTheDictionary()
{
    const auto list = open();
    QVERIFY(list);
    QStringList captions;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        captions << list->model()->headerData(c, Qt::Horizontal).toString();
    // The category column 类别 is absent here although the filter offers it, as
    // filterOffersTheTablesDictionaryColumns() shows.
    QCOMPARE(captions, QStringList({"编号", "名称", "金额", "备注"}));
    QCOMPARE(list->grid()->columnWidth(1), 120);
    // Opening lists nothing; rows come only once a category is chosen or a search or filter is
    // run.
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(list->tree()->topLevelItem(0)->text(0), QStringLiteral("所有类别"));
    // Three categories exist, but 01_02 is on level 2 and belongs below 01, so the root has just
    // 01 and 03.
    QCOMPARE(list->tree()->topLevelItem(0)->childCount(), 2);
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Listvane::everyDictionaryColumnOfBOtherHidingTheInvisible()
{
    // b_other and its flat category table, if the database lacks them.
    const QString text = DialectWriter(m_db->dialect()).columnType(QStringLiteral("text"));
    // Both %1 markers are replaced by the same argument, the name the current database gives its
    // text type.
    m_sql->exec(QStringLiteral("create table if not exists b_other (b_id %1 primary key, b_cateid %1)").arg(text));
    ListTables::createCategoryTable(*m_sql, *m_db, QStringLiteral("b_other_bmfl"));
    // Clears any entries the table already has, so the column count below depends on the two rows
    // inserted next.
    m_sql->exec(QStringLiteral("delete from s_columnlib where col_TableName='b_other'"));
    // In col_visible, -1 shows a column and 0 hides it.
    m_sql->exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_visible, col_position)"
                               " values ('b_other', 'b_id', '编号', -1, 10), ('b_other', 'b_cateid', '类别', 0, 11)"));
    // init() dropped the cached dictionary before these rows were written, so it is dropped once
    // more before the window opens.
    Vel::SqlConnection::forgetCatalogue();
    m_sql->exec(QStringLiteral("insert into b_other_bmfl (b_id, mc_b, js) values ('TX1', '甲', 1), ('TX1_02', '乙', 2)"));
    m_sql->exec(QStringLiteral("insert into b_other (b_id, b_cateid) values ('TO1', 'TX1_02')"));

    // The name is passed in another letter case than the dictionary holds, and the entries must be
    // found all the same.
    const auto list = open(QStringLiteral("B_Other"), QStringLiteral("b_other_bmfl"));
    // For this table the invisible column is in the model and merely hidden in the grid, unlike 类别
    // of t_item, which the model leaves out.
    QCOMPARE(list->model()->columnCount(), 2);
    QVERIFY(!list->grid()->isColumnHidden(0));
    QVERIFY(list->grid()->isColumnHidden(1));
    QTreeWidgetItem *root = list->tree()->topLevelItem(0);
    QTreeWidgetItem *deep = nullptr;
    // Only direct children of the root are searched. 乙 has level 2 and the code TX1_02, yet it
    // must be found here, because this table's categories are shown flat.
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == QStringLiteral("乙"))
            deep = root->child(i);
    }
    QVERIFY(deep);
    QCOMPARE(list->tree()->contextMenuPolicy(), Qt::NoContextMenu);
    list->tree()->setCurrentItem(deep);
    QCOMPARE(list->column(), QStringList{"TO1"});
    QCOMPARE(deep->childCount(), 0);
}

void tst_Listvane::searchFieldsFollowTheSearchOrder()
{
    const auto list = open();
    auto *combo = list->child<QComboBox>("ComboBox1");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // This is not the grid's order, which begins with 编号. 备注 is a grid column but cannot be
    // searched.
    QCOMPARE(items, QStringList({"名称", "编号", "金额"}));
    QCOMPARE(combo->currentText(), QStringLiteral("名称"));
    QVERIFY(list->child<QLineEdit>("Edit1")->isEnabled());
}

void tst_Listvane::quickSearch_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    // Both hits lie in category 03 while quickSearch() has 01 selected, so the search must not be
    // limited to the selected category.
    QTest::newRow("any letter case, across categories") << "名称" << "APPLE" << QStringList{"I1", "I2"};
    // I4 has no name and is therefore left out even by an empty search text.
    QTest::newRow("empty text: every row with a name") << "名称" << "" << QStringList{"I1", "I2", "I3", "I5", "I6"};
    // The match in "apple_tart" is "art": an a, any one character, a t. No other name has an a and
    // a t placed like that.
    QTest::newRow("underscore is any character") << "名称" << "a_t" << QStringList{"I2"};
    // "Apple pie" has two e's with text between them; "apple_tart" and "Cherry" have one each and
    // do not match.
    QTest::newRow("percent is any text") << "名称" << "e%e" << QStringList{"I1"};
    QTest::newRow("number column") << "金额" << "25" << QStringList{"I5"};
    QTest::newRow("nothing found") << "名称" << "kiwi" << QStringList{};
    // The same on both backends: no character but "%" and "_" is special.
    QTest::newRow("backslash is a plain character") << "名称" << "q\\r" << QStringList{"I6"};
    QTest::newRow("exclamation mark is a plain character") << "名称" << "R!S" << QStringList{"I6"};
}

void tst_Listvane::quickSearch()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    const auto list = open();
    // A category is selected first to prove two things: the search replaces its rows, and the tree
    // still stands on 01 afterwards.
    list->select(QStringLiteral("01"));
    list->search(caption, text);
    QCOMPARE(list->sortedColumn(), ids);
    QCOMPARE(list->recordCount(), QStringLiteral("记录数:%1").arg(ids.size()));
    QCOMPARE(list->tree()->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("01"));
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Listvane::tableWithoutSearchColumnDisablesSearch()
{
    // A table without dictionary rows opens all the same.
    const auto list = open(QStringLiteral("t_item_bmfl"), QStringLiteral("t_item_bmfl"));
    QVERIFY(list);
    QCOMPARE(list->model()->columnCount(), 0);
    QCOMPARE(list->child<QComboBox>("ComboBox1")->count(), 0);
    QVERIFY(!list->child<QLineEdit>("Edit1")->isEnabled());
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Listvane::categoryListsItsRowsAndRootKeepsThem()
{
    const auto list = open();
    list->select(QStringLiteral("01"));
    // I3 belongs to 01_02 and is not listed: a category shows its own rows, not those of the
    // categories below it.
    QCOMPARE(list->sortedColumn(), QStringList({"I4", "I5"}));
    QCOMPARE(list->recordCount(), QStringLiteral("记录数:2"));
    list->select(QStringLiteral("01_02"));
    QCOMPARE(list->column(), QStringList{"I3"});
    // The root is no category to list; selecting it leaves the rows of 01_02 in place.
    list->tree()->setCurrentItem(list->tree()->topLevelItem(0));
    QCOMPARE(list->column(), QStringList{"I3"});
}

void tst_Listvane::filterNoSelectKeepsRows()
{
    const auto list = open();
    list->select(QStringLiteral("01"));
    // The last argument false declines the dialog after its value is filled in, so the entered
    // text must have no effect on the rows.
    DialogService::queueDialogFields({{"value", "Banana"}}, false);
    list->click("SpeedButton4");
    QCOMPARE(list->sortedColumn(), QStringList({"I4", "I5"}));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("TSiftFrm"));
}

void tst_Listvane::filterOffersTheTablesDictionaryColumns()
{
    // The window must not offer this field. No call to drop the dictionary is needed, since init()
    // has just done so and the window reads it on opening.
    m_sql->exec(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_position)"
                               " values ('t_item', 'b_gone', '已删字段', 20)"));
    const auto list = open();
    const QStringList offered = offeredFilterFields(*list);
    // Deleted before the comparison, because a failed QCOMPARE returns at once and would leave the
    // row for the tests that follow.
    m_sql->exec(QStringLiteral("delete from s_columnlib where col_TableName='t_item' and col_FieldName='b_gone'"));
    QCOMPARE(offered, QStringList({"编号", "名称", "金额", "类别", "备注"}));
}

void tst_Listvane::filterValuesAreBound_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("equal, any case") << "名称" << "等于" << "BANANA" << QStringList{"I3"};
    // Put into the statement as text, this value would make the condition true for every row;
    // bound, it is merely a name that nobody has.
    QTest::newRow("quote stays a value") << "名称" << "等于" << "x' or '1'='1" << QStringList{};
    QTest::newRow("contains") << "名称" << "包含" << "pp" << QStringList{"I1", "I2"};
    QTest::newRow("number") << "金额" << "大于" << "2" << QStringList{"I5"};
    // The number is compared by its text here: 25 begins with "2".
    QTest::newRow("starts with, on a number") << "金额" << "开头是" << "2" << QStringList{"I5"};
    // Here the underscore is a plain character, unlike in the quick search. As a wildcard it would
    // match every name that is not empty, not just I2 and I6.
    QTest::newRow("contains takes _ as it stands") << "名称" << "包含" << "_" << QStringList{"I2", "I6"};
    QTest::newRow("starts with takes % as it stands") << "名称" << "开头是" << "%" << QStringList{};
    QTest::newRow("contains a backslash") << "名称" << "包含" << "\\R!" << QStringList{"I6"};
}

void tst_Listvane::filterValuesAreBound()
{
    QFETCH(QString, field);
    QFETCH(QString, operation);
    QFETCH(QString, value);
    QFETCH(QStringList, ids);
    const auto list = open();
    DialogService::queueDialogFields({{"field", field}, {"operation", operation}, {"value", value}});
    list->click("SpeedButton4");
    QCOMPARE(list->sortedColumn(), ids);
    // Exactly one dialog, the filter itself: a failed statement that raised a message would make
    // it two.
    QCOMPARE(DialogService::takeShown().size(), 1);
}

void tst_Listvane::layoutSaveIsAppliedOnReopening()
{
    {
        const auto list = open();
        QHeaderView *header = list->grid()->horizontalHeader();
        // Moving a section changes its place on screen, not its logical number, so 名称 is still
        // column 1 for the width and the sort indicator set below.
        header->moveSection(2, 0); // 金额 first
        list->grid()->setColumnWidth(1, 150);
        header->setSortIndicator(1, Qt::DescendingOrder);
        list->trigger("N4");
        const QList<DialogService::Shown> shown = DialogService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("设定成功!"));
    }
    // A column name cannot be bound as a value, so it is written into the statement; the field
    // name is bound.
    const auto stored = [this](const char *field, const char *column) {
        return m_sql->value(QStringLiteral("select %1 from s_columnlib where col_TableName='t_item' and col_FieldName=:f")
                                .arg(QLatin1String(column)),
                            {QString::fromLatin1(field)}).toInt();
    };
    // The order on screen is stored as positions counted from 10: 金额, 编号, 名称, 备注 become 10 to 13.
    QCOMPARE(stored("b_amount", "col_position"), 10);
    QCOMPARE(stored("b_id", "col_position"), 11);
    QCOMPARE(stored("b_name", "col_position"), 12);
    QCOMPARE(stored("b_memo", "col_position"), 13);
    QCOMPARE(stored("b_name", "col_width"), 150);
    QCOMPARE(stored("b_name", "col_sorted"), 1);
    QCOMPARE(stored("b_id", "col_sorted"), 0);

    // The dictionary cache is not dropped here, so saving the layout must itself make the change
    // visible to the next window. In that window the stored order is the model's own order, which
    // puts 名称 at column 2.
    const auto list = open();
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("金额"));
    QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QCOMPARE(list->grid()->columnWidth(2), 150);
    QCOMPARE(list->grid()->horizontalHeader()->sortIndicatorSection(), 2);
    QCOMPARE(list->grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    list->search(QStringLiteral("名称"), QStringLiteral("a"));
    // Descending without regard to letter case: b comes after a, and "apple_" after "apple "
    // because the underscore sorts behind the blank. Cherry and I6 have no a in their names.
    QCOMPARE(list->column(QStringLiteral("名称")), QStringList({"Banana", "apple_tart", "Apple pie"}));

    // Back to the layout the other tests expect.
    m_sql->exec(QStringLiteral("update s_columnlib set col_sorted=0, col_width=120 where col_TableName='t_item'"
                               " and col_FieldName='b_name'"));
    // b_memo keeps position 13, which still places it behind these three, so its old value need
    // not be restored.
    m_sql->exec(QStringLiteral("update s_columnlib set col_position=9 where col_TableName='t_item' and col_FieldName='b_id'"));
    m_sql->exec(QStringLiteral("update s_columnlib set col_position=10 where col_TableName='t_item' and col_FieldName='b_name'"));
    m_sql->exec(QStringLiteral("update s_columnlib set col_position=11 where col_TableName='t_item' and col_FieldName='b_amount'"));
}

void tst_Listvane::recordChangedReloadsAndFocusesTheSavedRow()
{
    const auto list = open();
    list->select(QStringLiteral("03"));
    QCOMPARE(list->model()->rowCount(), 2);
    ListTables::addItem(*m_sql, QStringLiteral("I9"), QStringLiteral("Donut"), QStringLiteral("03"));
    // The id is sent in lower case while the row is stored as I9; reloading and focusing must find
    // it regardless of case.
    Vel::RecordBroadcaster::instance().broadcast(QStringLiteral("i9"));
    QCOMPARE(list->sortedColumn(), QStringList({"I1", "I2", "I9"}));
    QCOMPARE(list->currentId(), QStringLiteral("I9"));
    // Other tests compare exact lists of ids, so the extra row must not stay.
    m_sql->exec(QStringLiteral("delete from t_item where b_id='I9'"));
}

std::shared_ptr<void> tst_Listvane::addLongList()
{
    ListTables::addCategory(*m_sql, QStringLiteral("05"), QStringLiteral("很多"), 1);
    // The recursive part counts i from 1 to LongRows. Row 1 becomes L10001, n10007, 1; row 100
    // becomes L10100, n10700 with a NULL amount; row 177 gets n10005, since 1239 % 1234 is 5. The
    // blank after each modulo sign matters: without it QString::arg() would take the sign and the
    // digits for a place marker.
    m_sql->exec(QStringLiteral("insert into t_item (b_id, b_name, b_cateid, b_amount) "
                               "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                               "select 'L' || (10000 + i), 'n' || (10000 + (i * 7) % %1), '05', "
                               "case when i % 100 = 0 then null else i % 50 end from n")
                    .arg(LongRows));
    // A shared_ptr runs its deleter even for a null pointer, so this serves as a scope guard. The
    // caller has to keep it in a variable, or the rows vanish at once. Tests declare it before the
    // window, so the window goes first.
    return std::shared_ptr<void>(nullptr, [this](void *) {
        m_sql->exec(QStringLiteral("delete from t_item where b_cateid='05'"));
        m_sql->exec(QStringLiteral("delete from t_item_bmfl where b_id='05'"));
    });
}

namespace {

// Must build the same id as the insert in addLongList(): 1 gives L10001.
QString longId(int i)
{
    return QStringLiteral("L%1").arg(10000 + i);
}

} // namespace

void tst_Listvane::longListIsReadAPageAtATime()
{
    const auto rows = addLongList();
    const auto list = open();
    list->select(QStringLiteral("05"));
    // The first page shows at once; the count follows from the event loop,
    // and until then the list grows as it is scrolled.
    QCOMPARE(list->model()->rowCount(), 500);
    // The dots stand in for the count until the event loop has run.
    QCOMPARE(list->recordCount(), QStringLiteral("记录数:…"));
    QVERIFY(list->model()->canFetchMore({}));
    list->model()->fetchMore({});
    QCOMPARE(list->model()->rowCount(), 1000);
    // QTRY_COMPARE runs the event loop while it waits, which lets the count arrive. From then on
    // the model reports all 1234 rows, though just two pages have been fetched.
    QTRY_COMPARE(list->recordCount(), QStringLiteral("记录数:%1").arg(LongRows));
    QCOMPARE(list->model()->rowCount(), LongRows);

    // The end, then the middle, each read on its own.
    const int idColumn = 0;
    QCOMPARE(list->model()->index(LongRows - 1, idColumn).data().toString(), longId(LongRows));
    list->grid()->scrollToBottom();
    // Model rows count from 0, so row 1100 is the 1101st record, L11101.
    QCOMPARE(list->model()->index(1100, idColumn).data().toString(), longId(1101));
    // Every row once, in key order, whichever way the pages were read.
    QStringList expected;
    for (int i = 1; i <= LongRows; ++i)
        expected << longId(i);
    QCOMPARE(list->column(), expected);
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Listvane::longListSortsInTheDatabase_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("name ascending") << "名称" << Qt::AscendingOrder;
    QTest::newRow("name descending") << "名称" << Qt::DescendingOrder;
    QTest::newRow("amount ascending, empty first") << "金额" << Qt::AscendingOrder;
    QTest::newRow("amount descending, empty last") << "金额" << Qt::DescendingOrder;
}

void tst_Listvane::longListSortsInTheDatabase()
{
    QFETCH(QString, caption);
    QFETCH(Qt::SortOrder, order);
    const auto rows = addLongList();
    const auto list = open();
    list->select(QStringLiteral("05"));
    // Waits for the full count, since the last row is asked for by its number further down.
    QTRY_COMPARE(list->model()->rowCount(), LongRows);

    // What the order must be: by the column, NULL lowest, then by the key.
    struct Row
    {
        QString id;
        QString name;
        std::optional<int> amount;
    };
    QList<Row> expected;
    // Repeats the formulas of addLongList() in C++; a change there has to be made here too.
    for (int i = 1; i <= LongRows; ++i)
        expected.append({longId(i), QStringLiteral("n%1").arg(10000 + (i * 7) % LongRows),
                         i % 100 == 0 ? std::nullopt : std::optional<int>(i % 50)});
    const bool byName = caption == u"名称";
    // The input is in key order and the sort is stable, so equal amounts stay in ascending key
    // order in both directions. Ascending starts with the NULL rows L10100, L10200 and so on, then
    // amount 0 with L10050, L10150. Names are all different and have no ties.
    std::stable_sort(expected.begin(), expected.end(), [&](const Row &a, const Row &b) {
        const auto less = [&](const Row &x, const Row &y) {
            return byName ? x.name < y.name : x.amount < y.amount; // nullopt is below every value
        };
        return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    QStringList ids;
    for (const Row &row : std::as_const(expected))
        ids << row.id;

    // Row 3 is focused before sorting to check that the focus follows the record and not the row
    // number.
    list->grid()->setCurrentIndex(list->model()->index(3, 0));
    const QString focused = list->currentId();
    int column = 0;
    // Finds the column by its caption; the loop ends only because each caption used is one the
    // list shows.
    while (list->model()->headerData(column, Qt::Horizontal).toString() != caption)
        ++column;
    list->grid()->horizontalHeader()->setSortIndicator(column, order);
    // Read from the end first, so that pages are also read backwards.
    QCOMPARE(list->model()->index(LongRows - 1, 0).data().toString(), ids.last());
    QCOMPARE(list->column(), ids);
    QCOMPARE(list->currentId(), focused);
}

void tst_Listvane::recordChangedFocusesARowBeyondTheFirstPage()
{
    const auto rows = addLongList();
    const auto list = open();
    list->select(QStringLiteral("05"));
    // Record 1100 lies far behind the first page of 500 and is in row 1099 counted from 0. The
    // result is checked without waiting, so the window has to find and focus it before broadcast()
    // returns.
    Vel::RecordBroadcaster::instance().broadcast(QStringLiteral("l11100"));
    QCOMPARE(list->currentId(), QStringLiteral("L11100"));
    QCOMPARE(list->grid()->currentIndex().row(), 1099);
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Listvane::deleteAsksFirst()
{
    const auto list = open();
    list->click("SpeedButton3"); // an empty list asks nothing
    QVERIFY(DialogService::takeShown().isEmpty());
    list->select(QStringLiteral("03"));
    list->grid()->setCurrentIndex(list->model()->index(0, 0));
    // The reply is queued first because the click waits for the answer.
    DialogService::queueButton(QMessageBox::No);
    list->click("SpeedButton3");
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("您确认要删除该条数据吗?"));
    QCOMPARE(shown.first().answer, int(QMessageBox::No));
    // Both the grid and the table are checked, so neither a row removed only on screen nor one
    // removed only in the database passes.
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from t_item where b_cateid='03'")).toInt(), 2);
}

void tst_Listvane::newOnlyUnderACategory()
{
    std::unique_ptr<IRecordInterFace> factory(CreateObj(qApp, nullptr));
    // Skips before anything is inserted when the factory cannot make a customer record.
    if (!factory->CreateRecordObject(QStringLiteral("b_customer")))
        QSKIP("Rosterkeep has no customer kind yet");
    m_sql->exec(QStringLiteral("insert into b_customer_bmfl (b_id, mc_a, bm_b, mc_b, js) values ('T9', '测试', 'T9', '测试', 1)"));
    const auto list = open(QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"));
    list->click("SpeedButton1"); // nothing selected
    list->tree()->setCurrentItem(list->tree()->topLevelItem(0));
    list->click("SpeedButton1"); // the root
    // Neither click may open a form: a new record needs a category, and neither an empty selection
    // nor the root supplies one.
    QVERIFY(DialogService::takeShown().isEmpty());
    list->select(QStringLiteral("T9"));
    QString category;
    DialogService::queueDialog([&category](QDialog *form) {
        // If the form lacks this field, category stays empty and the comparison below fails
        // instead of the test crashing.
        if (auto *edit = form->findChild<QLineEdit *>(QStringLiteral("b_cateid"), Qt::FindChildrenRecursively))
            category = edit->text();
        // Closes the form without storing a customer.
        form->reject();
    });
    list->click("SpeedButton1");
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first().kind, DialogService::Kind::Dialog);
    QCOMPARE(category, QStringLiteral("T9"));
}

void tst_Listvane::openAndDeleteThroughTheRecordKind()
{
    // The customer tests each use a category of their own (T9, T8, T7), so their rows do not show
    // up in one another's lists.
    m_sql->exec(QStringLiteral("insert into b_customer_bmfl (b_id, mc_a, bm_b, mc_b, js) values ('T8', '删', 'T8', '删', 1)"));
    m_sql->exec(QStringLiteral("insert into b_customer (b_id, b_name, b_cateid) values ('TC1', '甲', 'T8'), ('TC2', '乙', 'T8')"));
    const auto list = open(QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"));
    list->select(QStringLiteral("T8"));
    // The row of TC2 is looked up by its number, so the test does not depend on the order of the
    // list.
    list->grid()->setCurrentIndex(list->model()->index(list->column(QStringLiteral("客户编号")).indexOf("TC2"), 0));
    QString opened;
    DialogService::queueDialog([&opened](QDialog *form) {
        opened = form->findChild<QLineEdit *>(QStringLiteral("b_id"))->text();
        form->reject();
    });
    list->click("SpeedButton2");
    QCOMPARE(opened, QStringLiteral("TC2"));
    // Discards the record form, so that the two dialogs counted below are the question and the
    // success message.
    DialogService::takeShown();

    DialogService::queueButton(QMessageBox::Yes);
    list->click("SpeedButton3");
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().text, QStringLiteral("删除成功!"));
    QCOMPARE(list->column(QStringLiteral("客户编号")), QStringList{"TC1"});
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from b_customer where b_id='TC2'")).toInt(), 0);
}

// Another clerk saved the record after this list read it: the delete says
// so and leaves it; read again, the record can go.
void tst_Listvane::deleteRefusesARecordSavedSinceTheListing()
{
    m_sql->exec(QStringLiteral("insert into b_customer_bmfl (b_id, mc_a, bm_b, mc_b, js) values ('T7', '改', 'T7', '改', 1)"));
    // The version starts at 3 and the list reads it so; the update below raises it to 4 behind the
    // list's back.
    m_sql->exec(QStringLiteral("insert into b_customer (b_id, b_name, b_cateid, b_version) values ('TC7', '甲', 'T7', 3)"));
    const auto list = open(QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"));
    list->select(QStringLiteral("T7"));
    list->grid()->setCurrentIndex(list->model()->index(0, 0));
    m_sql->exec(QStringLiteral("update b_customer set b_name='甲（已改）', b_version=b_version+1 where b_id='TC7'"));

    DialogService::queueButton(QMessageBox::Yes);
    list->click("SpeedButton3");
    QList<DialogService::Shown> shown = DialogService::takeShown();
    // The question is still asked and answered Yes; the refusal comes after it as the second
    // dialog.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().text,
             QStringLiteral("该记录在您读取之后已被他人修改并保存，没有删除。请先查看修改后的内容，再决定是否删除。"));
    QCOMPARE(m_sql->value(QStringLiteral("select b_name from b_customer where b_id='TC7'")).toString(),
             QStringLiteral("甲（已改）"));
    // The refusal also reloads the list, so the clerk sees the changed name. This is what lets the
    // second attempt succeed.
    QCOMPARE(list->column(QStringLiteral("客户名称")), QStringList{"甲（已改）"});

    list->grid()->setCurrentIndex(list->model()->index(0, 0));
    DialogService::queueButton(QMessageBox::Yes);
    list->click("SpeedButton3");
    shown = DialogService::takeShown();
    QCOMPARE(shown.last().text, QStringLiteral("删除成功!"));
    QCOMPARE(m_sql->value(QStringLiteral("select count(*) from b_customer where b_id='TC7'")).toInt(), 0);
}

void tst_Listvane::windowsKeepTheirOwnRows()
{
    const auto first = open();
    first->select(QStringLiteral("03"));
    const auto second = open();
    // The second window selects, searches and selects again while the first stays untouched; a
    // query shared between windows would change the first one's rows.
    second->select(QStringLiteral("01"));
    second->search(QStringLiteral("名称"), QStringLiteral("Banana"));
    second->select(QStringLiteral("01_02"));
    QCOMPARE(first->sortedColumn(), QStringList({"I1", "I2"}));
    QVERIFY(second->close());
    // Checked again after closing, and then with a new selection, because the first window must
    // keep a working connection of its own.
    QCOMPARE(first->sortedColumn(), QStringList({"I1", "I2"}));
    first->select(QStringLiteral("01"));
    QCOMPARE(first->sortedColumn(), QStringList({"I4", "I5"}));
    QVERIFY(DialogService::takeShown().isEmpty());
}

void tst_Listvane::closingReleasesTheConnections()
{
    // Without sessions kept for reuse, the window connects anew and what it
    // leaves behind shows.
    Vel::SqlConnection::closeIdleSessions();
    // Taken after the idle sessions are closed, so that the window's connection counts as an
    // addition.
    const QStringList before = QSqlDatabase::connectionNames();
    auto list = open();
    list->select(QStringLiteral("01"));
    QVERIFY(QSqlDatabase::connectionNames().size() > before.size());
    QVERIFY(list->close());
    // Objects given to deleteLater() are deleted when that event is delivered. No event loop is
    // running at this point, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed window's session may be kept for reuse; it has to be closed as well before the
    // counts can match.
    Vel::SqlConnection::closeIdleSessions();
    QCOMPARE(QSqlDatabase::connectionNames().size(), before.size());
}

// The right is asked on the connection the window then keeps for all it
// lists: on a server each connection costs a round trip.
void tst_Listvane::windowWorksOnOneConnection()
{
    // Declared outside the lambda so that the window outlives the counting and its rows can be
    // checked afterwards.
    std::unique_ptr<ListWindow> list;
    const quint64 made = ListWindow::connectionsMadeBy(m_db->connectionString(), [&] {
        list = open();
        // A null window is only skipped here; the QVERIFY after the count reports it.
        if (list) {
            list->select(QStringLiteral("01"));
            list->select(QStringLiteral("03"));
        }
    });
    QVERIFY(list);
    QCOMPARE(made, 1u);
    QCOMPARE(list->column(), QStringList({QStringLiteral("I1"), QStringLiteral("I2")}));
}

void tst_Listvane::disabledModuleOpensNoWindow()
{
    // However the list is opened, the right of its menu command holds.
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                               " values ('clerk', 1, 'clerk', 't_item', :level)"),
                {QStringLiteral("禁用")});
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    const auto list = open();
    // The user and the right are taken back before the first check, since a failing check would
    // leave the test and pass the clerk's ban on to later tests.
    Vel::Session::instance().clear();
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
    QVERIFY(!list);
    // The refusal must not leave an empty frame behind in the area.
    QCOMPARE(m_area->subWindowList().size(), 0);
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("权限")), qPrintable(shown.first().text));
}

// Even with the password column made visible and searchable in the
// dictionary, no listing, search field, filter field or printout reads it.
void tst_Listvane::userListNeverReadsPasswords()
{
    m_sql->exec(QStringLiteral("insert into b_user (b_id, b_name, b_password, b_cateid) values ('u9', '九号', :h, '01')"),
                {QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA")});
    m_sql->exec(QStringLiteral("update s_columnlib set col_visible=-1, col_cansearch=-1"
                               " where col_TableName='b_user' and col_FieldName='b_password'"));
    Vel::SqlConnection::forgetCatalogue();
    const auto list = open(QStringLiteral("b_user"), QStringLiteral("b_user_bmfl"));
    // Restored before any check can end the test. The window has already read the dictionary, and
    // the cached copy is not dropped again, so the checks below still meet the changed entry.
    m_sql->exec(QStringLiteral("update s_columnlib set col_visible=0, col_cansearch=0"
                               " where col_TableName='b_user' and col_FieldName='b_password'"));
    QVERIFY(list);
    list->select(QStringLiteral("01"));
    // The row was read when the category was selected, so u9 is still expected in the list after
    // it is gone from the table.
    m_sql->exec(QStringLiteral("delete from b_user where b_id='u9'"));
    QCOMPARE(list->sortedColumn(QStringLiteral("帐号")), (QStringList{"admin", "u9"}));

    QStringList captions;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        captions << list->model()->headerData(c, Qt::Horizontal).toString();
    QVERIFY2(!captions.contains(QStringLiteral("口令")), qPrintable(captions.join(u',')));
    const auto *searchFields = list->child<QComboBox>("ComboBox1");
    for (int i = 0; i < searchFields->count(); ++i)
        QVERIFY(searchFields->itemText(i) != QStringLiteral("口令"));
    // The list's query is what the report centre gets.
    const auto *query = list->widget()->findChild<Vel::SqlQuery *>(QStringLiteral("ListQuery"));
    QVERIFY(query);
    QVERIFY2(!query->sql().contains(QStringLiteral("b_password"), Qt::CaseInsensitive), qPrintable(query->sql()));
    // A star would read the password without naming its column.
    QVERIFY2(!query->sql().contains(u'*'), qPrintable(query->sql()));

    const QStringList offered = offeredFilterFields(*list);
    // Proves that the dialog did offer fields; otherwise an empty list would pass the next check.
    QVERIFY(offered.contains(QStringLiteral("帐号")));
    QVERIFY2(!offered.contains(QStringLiteral("口令")), qPrintable(offered.join(u',')));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("TSiftFrm"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included here,
// after the class.
QTEST_MAIN(tst_Listvane)
#include "tst_listvane.moc"
