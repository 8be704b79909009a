/*
 * Runs the row commands of the grid routines on small grids and compares the row order and the
 * focused row afterwards. Grids are written as strings, one character per row, so fill and rowsOf
 * turn "abc" into three rows and back. A second test ties RenumberColumn to the grid's rowsChanged
 * signal and checks the numbers after a move and a removal.
 */
#include <framework/grids/TreeListRoutines.h>

#include <platform/treelist/TreeList.h>

#include <QtTest>

using Vel::TreeList;

namespace {

// A grid of rows "a", "b", "c" ... in its only column, focus on a row.
void fill(TreeList &grid, const QString &rows, int focused)
{
    grid.setColumnSpecs({QStringLiteral("name|名称|")});
    for (const QChar c : rows)
        grid.appendRow({QString(c)});
    // Focus is set after the rows exist; -1 stands for no focused row.
    grid.setFocusedRow(focused);
}

QString rowsOf(const TreeList &grid)
{
    // A blank row is written as "_", so an inserted row shows up in the text: "a_bc" is a blank
    // row between a and b.
    QString text;
    for (int row = 0; row < grid.rowCount(); ++row)
        text += grid.cell(row, 0).isEmpty() ? QStringLiteral("_") : grid.cell(row, 0);
    return text;
}

} // namespace

class tst_GridRoutines : public QObject
{
    Q_OBJECT

private slots:
    void rowCommands_data();
    void rowCommands();
    void renumberColumn();
};

void tst_GridRoutines::rowCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("focused");
    QTest::addColumn<QString>("expectedRows");
    QTest::addColumn<int>("expectedFocus");

    // The focus travels with the moved row: b goes from index 1 to 0 and stays focused.
    QTest::newRow("up middle") << "up" << "abc" << 1 << "bac" << 0;
    // At the edge the command does nothing; it does not wrap round to the other end.
    QTest::newRow("up first") << "up" << "abc" << 0 << "abc" << 0;
    QTest::newRow("up none") << "up" << "abc" << -1 << "abc" << -1;
    QTest::newRow("down middle") << "down" << "abc" << 1 << "acb" << 2;
    QTest::newRow("down last") << "down" << "abc" << 2 << "abc" << 2;
    QTest::newRow("down none") << "down" << "abc" << -1 << "abc" << -1;
    // The new row takes the focused index and the focus, and b moves on to index 2.
    QTest::newRow("insert before focus") << "insert" << "abc" << 1 << "a_bc" << 1;
    QTest::newRow("insert before first") << "insert" << "abc" << 0 << "_abc" << 0;
    QTest::newRow("insert without focus appends") << "insert" << "abc" << -1 << "abc_" << 3;
    QTest::newRow("insert into empty grid") << "insert" << "" << -1 << "_" << 0;
    // The focus keeps its index, which now holds c.
    QTest::newRow("delete middle") << "delete" << "abc" << 1 << "ac" << 1;
    // Index 2 no longer exists, so the focus falls back to the new last row, 1.
    QTest::newRow("delete last") << "delete" << "abc" << 2 << "ab" << 1;
    QTest::newRow("delete only") << "delete" << "a" << 0 << "" << -1;
    QTest::newRow("delete none") << "delete" << "abc" << -1 << "abc" << -1;
}

void tst_GridRoutines::rowCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, rows);
    QFETCH(int, focused);
    QFETCH(QString, expectedRows);
    QFETCH(int, expectedFocus);

    TreeList grid;
    fill(grid, rows, focused);
    // Any command text other than these three runs the delete, so a new command needs its own
    // branch here.
    if (command == QLatin1String("up"))
        MoveNodeUp(&grid);
    else if (command == QLatin1String("down"))
        MoveNodeDown(&grid);
    else if (command == QLatin1String("insert"))
        InsertNode(&grid);
    else
        DeleteFocusedNode(&grid);
    QCOMPARE(rowsOf(grid), expectedRows);
    QCOMPARE(grid.focusedRow(), expectedFocus);
}

void tst_GridRoutines::renumberColumn()
{
    TreeList grid;
    grid.setColumnSpecs({QStringLiteral("serial_number||readonly"), QStringLiteral("name||")});
    // A duplicate and a blank number, so the old contents cannot pass for a right numbering. The
    // signal is connected only afterwards, so these values are still in place when the row moves.
    for (const QString &number : {QStringLiteral("7"), QString(), QStringLiteral("7")})
        grid.appendRow({number, QStringLiteral("x")});
    // Renumbering follows every row change when tied to rowsChanged.
    connect(&grid, &TreeList::rowsChanged, &grid,
            [&] { RenumberColumn(grid.columnByName(QStringLiteral("serial_number")), &grid); });
    // The move fires rowsChanged, and numbers follow position: whatever the rows held before, they
    // now read 1, 2, 3.
    grid.moveRow(2, 0);
    QStringList numbers;
    for (int row = 0; row < grid.rowCount(); ++row)
        numbers << grid.cell(row, 0);
    QCOMPARE(numbers, QStringList({"1", "2", "3"}));
    grid.removeRow(0);
    // Two rows remain, and the second reads "2" again instead of keeping its former "3".
    QCOMPARE(grid.cell(1, 0), QStringLiteral("2"));
    RenumberColumn(nullptr, &grid); // no column: nothing
}

QTEST_MAIN(tst_GridRoutines)
#include "tst_gridroutines.moc"
