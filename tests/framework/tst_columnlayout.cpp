/*
 * Tests how a grid's column layout is kept in the dictionary table s_columnlib. SaveColumnLayout
 * writes order, visibility and width into rows that exist already; ApplyColumnLayout brings them
 * back to a grid together with the captions. Tests insert their rows with addDictionaryRow(), call
 * one or both functions, and look at the result through storedLayout() or the grid itself. All of
 * this runs over the data module in DMObj, which init() makes anew for each test.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/TDMObj.h>
#include <framework/grids/TreeListRoutines.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QtTest>

using Vel::TreeList;

// Layout rows of the column dictionary for one grid, read back in a fixed order.
struct LayoutRow
{
    QString field;
    int position;
    // -1 for a shown column, 0 for a hidden one.
    int visible;
    int width;
};

class tst_ColumnLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saveWritesDisplayOrder();
    void saveSkipsColumnsWithoutRow();
    void saveFailureShowsNoSuccess();
    void withoutDataModuleLayoutsFail();
    void applyRestoresTheLayout();
    void saveThenApplyRoundTrips();

private:
    void addDictionaryRow(const QString &field, const QString &caption, int position, int visible, int width);
    QList<LayoutRow> storedLayout();
    static QStringList displayNames(const TreeList &grid);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
};

// Cleanup deletes dictionary rows under this name only, so rows for other tables stay as they are.
static const QString Table = QStringLiteral("t_gridlines");

void tst_ColumnLayout::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
}

void tst_ColumnLayout::init()
{
    m_db->makeCurrent();
    // Replacing the owner deletes the previous module first, so a test that closed its connection
    // or dropped the module does not disturb the next one.
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DMObj->q_tmp->setSql(QStringLiteral("delete from s_columnlib where col_TableName=:t"));
    DMObj->q_tmp->paramByName(QStringLiteral("t")).setString(Table);
    DMObj->q_tmp->execSql();
    // Discards messages left from before, which would otherwise count towards this test.
    Vel::DialogService::takeShown();
}

void tst_ColumnLayout::addDictionaryRow(const QString &field, const QString &caption, int position, int visible,
                                        int width)
{
    // A query of its own on the module's connection leaves the shared q_tmp alone.
    Vel::SqlQuery q(DMObj->ADOConnection);
    q.setSql(QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_position, "
                            "col_visible, col_width) values (:t, :f, :c, :p, :v, :w)"));
    q.paramByName(QStringLiteral("t")).setString(Table);
    q.paramByName(QStringLiteral("f")).setString(field);
    q.paramByName(QStringLiteral("c")).setString(caption);
    q.paramByName(QStringLiteral("p")).setInteger(position);
    q.paramByName(QStringLiteral("v")).setInteger(visible);
    q.paramByName(QStringLiteral("w")).setInteger(width);
    q.execSql();
}

QList<LayoutRow> tst_ColumnLayout::storedLayout()
{
    Vel::SqlQuery q(DMObj->ADOConnection);
    // Sorted by field name, not position, so a test can index the rows as a, b, c however the
    // columns were moved.
    q.setSql(QStringLiteral("select col_FieldName, col_position, col_visible, col_width from s_columnlib "
                            "where col_TableName=:t order by col_FieldName"));
    q.paramByName(QStringLiteral("t")).setString(Table);
    q.open();
    QList<LayoutRow> rows;
    for (; !q.eof(); q.next())
        rows.append({q.field(0).asString(), int(q.field(1).asInteger()), int(q.field(2).asInteger()),
                     int(q.field(3).asInteger())});
    return rows;
}

QStringList tst_ColumnLayout::displayNames(const TreeList &grid)
{
    QStringList names;
    // Hidden columns are listed too, as they keep a place in the order.
    for (const Vel::TreeListColumn *c : grid.columnsInDisplayOrder())
        names << c->name();
    return names;
}

void tst_ColumnLayout::saveWritesDisplayOrder()
{
    // All three rows start at position 30, so any order found afterwards must come from the save.
    addDictionaryRow(QStringLiteral("a"), QStringLiteral("甲"), 30, -1, 80);
    addDictionaryRow(QStringLiteral("b"), QStringLiteral("乙"), 30, -1, 80);
    addDictionaryRow(QStringLiteral("c"), QStringLiteral("丙"), 30, -1, 80);
    TreeList grid;
    grid.setColumnSpecs({"a|甲|width=50", "b|乙|hidden width=60", "c|丙|width=70"});
    grid.column(2)->setDisplayPosition(0); // the user dragged c to the front

    SaveColumnLayout(Table, &grid);
    const QList<LayoutRow> rows = storedLayout();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].field + rows[1].field + rows[2].field, QStringLiteral("abc"));
    // Positions count up from 10 in display order. With c moved to the front the order is c, a, b,
    // which gives 10, 11 and 12; the hidden b is numbered like the others.
    QCOMPARE(rows[2].position, 10); // c
    QCOMPARE(rows[0].position, 11); // a
    QCOMPARE(rows[1].position, 12); // b
    QCOMPARE(rows[0].visible, -1);
    QCOMPARE(rows[1].visible, 0);
    QCOMPARE(rows[1].width, 60); // a hidden column keeps its width
    QCOMPARE(rows[2].width, 70);

    const auto shown = Vel::DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Vel::DialogService::Kind::Information);
    QCOMPARE(shown[0].text, QStringLiteral("设定成功!"));
}

void tst_ColumnLayout::saveSkipsColumnsWithoutRow()
{
    addDictionaryRow(QStringLiteral("b"), QStringLiteral("乙"), 30, 0, 80);
    TreeList grid;
    grid.setColumnSpecs({"a|甲|", "b|乙|width=90"});
    SaveColumnLayout(Table, &grid);
    const QList<LayoutRow> rows = storedLayout();
    QCOMPARE(rows.size(), 1);
    // Column a has no row and gets none, yet it still uses up position 10, so b is stored at 11.
    QCOMPARE(rows[0].position, 11);
    // The row started at 0; the grid shows b, so the save turns it to -1.
    QCOMPARE(rows[0].visible, -1);
    QCOMPARE(rows[0].width, 90);
}

void tst_ColumnLayout::saveFailureShowsNoSuccess()
{
    TreeList grid;
    grid.setColumnSpecs({"a|甲|"});
    // With the connection closed the save must throw, and the success message must not have been
    // shown by then.
    DMObj->ADOConnection->close();
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, SaveColumnLayout(Table, &grid));
    QVERIFY(Vel::DialogService::takeShown().isEmpty());
}

void tst_ColumnLayout::withoutDataModuleLayoutsFail()
{
    // Deleting the owner deletes the data module with it, so both layout functions have nothing to
    // run on.
    m_owner.reset();
    TreeList grid;
    grid.setColumnSpecs({"a|甲|"});
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, ApplyColumnLayout(Table, &grid));
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, SaveColumnLayout(Table, &grid));
    // The failed apply left the grid's own caption in place.
    QCOMPARE(grid.column(0)->caption(), QStringLiteral("甲"));
    QVERIFY(Vel::DialogService::takeShown().isEmpty());
}

void tst_ColumnLayout::applyRestoresTheLayout()
{
    addDictionaryRow(QStringLiteral("c"), QStringLiteral("丙列"), 10, -1, 33);
    addDictionaryRow(QStringLiteral("A"), QStringLiteral("甲列"), 11, 0, 44); // names match case-blind
    // No grid column has this name; the row must be skipped without upsetting the order of the
    // rest.
    addDictionaryRow(QStringLiteral("gone"), QStringLiteral("无"), 12, -1, 55);
    addDictionaryRow(QStringLiteral("b"), QStringLiteral("乙列"), 13, -1, 66);
    TreeList grid;
    grid.setColumnSpecs({"a|甲|width=50", "b|乙|width=60", "c|丙|width=70", "d|丁|width=77"});

    // By position the rows read c (10), a (11), gone (12), b (13). Column d has no row and comes
    // first, and gone has no column, which leaves d, c, a, b.
    ApplyColumnLayout(Table, &grid);
    // Columns without a row keep their place in front; the rest follow col_position.
    QCOMPARE(displayNames(grid), QStringList({"d", "c", "a", "b"}));
    QCOMPARE(grid.columnByName("c")->caption(), QStringLiteral("丙列"));
    QCOMPARE(grid.columnByName("c")->width(), 33);
    // The row is spelled A, so hiding column a shows that it was found despite the difference in
    // case.
    QVERIFY(!grid.columnByName("a")->isVisible());
    QCOMPARE(grid.columnByName("a")->width(), 44);
    QCOMPARE(grid.columnByName("b")->caption(), QStringLiteral("乙列"));
    QCOMPARE(grid.columnByName("d")->caption(), QStringLiteral("丁"));
    QCOMPARE(grid.columnByName("d")->width(), 77);
    QVERIFY(Vel::DialogService::takeShown().isEmpty());
}

void tst_ColumnLayout::saveThenApplyRoundTrips()
{
    for (const QString &f : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        addDictionaryRow(f, f.toUpper(), 10, -1, 80);
    TreeList before;
    before.setColumnSpecs({"a|A|width=50", "b|B|width=60", "c|C|width=70"});
    // Moving a to the end turns a, b, c into b, c, a, which is saved as 10, 11 and 12.
    before.column(0)->setDisplayPosition(2);
    before.column(1)->setVisible(false);
    before.column(2)->setWidth(99);
    SaveColumnLayout(Table, &before);

    TreeList after;
    // These specs give no widths and hide nothing, so what is checked below can only have come
    // from the dictionary.
    after.setColumnSpecs({"a|A|", "b|B|", "c|C|"});
    ApplyColumnLayout(Table, &after);
    QCOMPARE(displayNames(after), QStringList({"b", "c", "a"}));
    // column() counts in the order of the specs, not of display: index 1 is still b, although b is
    // now displayed first.
    QVERIFY(!after.column(1)->isVisible());
    QCOMPARE(after.column(2)->width(), 99);
    QCOMPARE(after.column(0)->width(), 50);
}

QTEST_MAIN(tst_ColumnLayout)
#include "tst_columnlayout.moc"
