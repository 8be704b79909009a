/*
 * Checks the TreeList grid widget from outside: its columns, cells, editors, keys, sorting, row
 * commands, menu and column fitting. Each test builds its own GridFixture, so columns, rows and
 * focus start afresh, then drives the grid by direct calls or by simulated keys, clicks and
 * events. The results are read back through cell texts, the model's roles and signal spies. Where
 * the grid may finish its work in the event loop, a test processes events or polls before it
 * compares. Two things outlive a single test: the isolation object made at the start, and the list
 * of shown dialogs, which a test empties before counting.
 */
#include "ui_treelistform.h"

#include <tests/support/TestIsolation.h>

#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using Vel::TreeList;
using Vel::TreeListColumn;
using Kind = Vel::TreeListColumn::Kind;

// A grid built from a Designer form, shown and focused, with three rows.
class GridFixture
{
public:
    // The order matters: setupUi creates the grid and its five columns, and only then can rows be
    // added. Each row brings four cells, so the fifth, Father, starts empty. Whether the window
    // became active is stored rather than checked here, since a QVERIFY would leave the
    // constructor only and not the test; tests that need real keyboard focus check it themselves.
    GridFixture()
    {
        ui.setupUi(&form);
        grid = ui.dxTreeList1;
        grid->appendRow({QStringLiteral("1"), QStringLiteral("A-1"), QStringLiteral("1"), QStringLiteral("And")});
        grid->appendRow({QStringLiteral("2"), QStringLiteral("B-2"), QStringLiteral("-1"), QStringLiteral("or")});
        grid->appendRow({QStringLiteral("3"), QStringLiteral("C-3"), QStringLiteral("0"), QString()});
        form.resize(600, 300);
        form.show();
        form.activateWindow();
        active = QTest::qWaitForWindowActive(&form);
        grid->setFocus();
    }

    // Looks only at the current cell: null when no editor is open there. For a button column it is
    // a composite widget, and the line edit must be found among its children.
    QWidget *editor() const { return grid->indexWidget(grid->currentIndex()); }

    // Focuses a cell and opens its editor as F2 does.
    void startEditing(int row, const QString &column)
    {
        // The key acts on the current cell, so row and column are both set before it is sent. On a
        // read-only column nothing opens, and editor() then stays null.
        grid->setFocusedRow(row);
        grid->setFocusedColumn(grid->columnByName(column));
        QTest::keyClick(grid, Qt::Key_F2);
    }

    // The form owns the grid and whatever a test parents to it, so destroying the fixture takes
    // them along; grid is a plain pointer into that tree.
    QWidget form;
    Ui::TreeListForm ui;
    TreeList *grid = nullptr;
    bool active = false;
};

// Qt Test runs the private slots in the order they are declared, initTestCase before the others. A
// slot ending in _data fills the table for the test of the same name, which then runs once for
// each row.
class tst_TreeList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnsFromDesigner();
    void columnLookupIsCaseBlind();
    void cellsOutsideTheGridReadEmpty();
    void rowsAppendInOneBatch();
    void rowIndicatorStaysNarrow();
    void editorCommitsOnDemand();
    void programWritesAreNotEdits();
    void checkColumn_data();
    void checkColumn();
    void readOnlyColumnsDoNotEdit();
    void pickListColumn();
    void buttonColumn();
    void editorCommitsWhenTheFocusLeaves_data();
    void editorCommitsWhenTheFocusLeaves();
    void ellipsisButtonFiresTheColumn();
    void headerClickSorts();
    void rowCommands();
    void focusSignals();
    void hiddenColumnKeepsItsWidth();
    void displayPositionIsClamped();
    void popupMenu();
    void editorBelongsToItsGrid();
    void enterAndTabMoveOn_data();
    void enterAndTabMoveOn();
    void typedCellsCommitOnEnter();
    void numberColumnTakesNumbersOnly_data();
    void numberColumnTakesNumbersOnly();
    void numberColumnShowsItsPlaces();
    void columnsFitTheirContents();

private:
    // Lives as long as the test object, so it covers the tests from first to last.
    std::unique_ptr<TestIsolation> m_isolation;
};

void tst_TreeList::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

// Pins the form's columns by index. The other tests rely on this layout: serial_number read-only,
// mx_wlid a button, ct_ismain a check box, Logic a pick list, Father hidden. A change to the form
// shows up here first.
void tst_TreeList::columnsFromDesigner()
{
    GridFixture f;
    QCOMPARE(f.grid->columnCount(), 5);
    const TreeListColumn *serial = f.grid->column(0);
    QCOMPARE(serial->name(), QStringLiteral("serial_number"));
    QCOMPARE(serial->caption(), QStringLiteral("项号"));
    QCOMPARE(serial->width(), 40);
    QVERIFY(serial->isReadOnly());
    QCOMPARE(f.grid->column(1)->kind(), Kind::Button);
    QCOMPARE(f.grid->column(2)->kind(), Kind::Check);
    const TreeListColumn *logic = f.grid->column(3);
    QCOMPARE(logic->kind(), Kind::PickList);
    QVERIFY(logic->isPickListOnly());
    QCOMPARE(logic->pickItems(), QStringList({QStringLiteral("And"), QStringLiteral("or")}));
    QVERIFY(!f.grid->column(4)->isVisible());
    QCOMPARE(f.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("货号"));

    // The property reads back what it was given.
    TreeList copy;
    // A second grid takes the specs and must give back the same list, so a setting lost in either
    // reading or writing them fails here.
    copy.setColumnSpecs(f.grid->columnSpecs());
    QCOMPARE(copy.columnSpecs(), f.grid->columnSpecs());
}

void tst_TreeList::columnLookupIsCaseBlind()
{
    GridFixture f;
    // Lookup by name returns the very column object that the index gives; a name that matches none
    // returns null. The cell calls by name follow the same rule.
    QCOMPARE(f.grid->columnByName(QStringLiteral("MX_WLID")), f.grid->column(1));
    QCOMPARE(f.grid->columnByName(QStringLiteral("father")), f.grid->column(4));
    QCOMPARE(f.grid->columnByName(QStringLiteral("nothing")), nullptr);
    QCOMPARE(f.grid->cell(1, QStringLiteral("Mx_WlId")), QStringLiteral("B-2"));
    f.grid->setCell(2, QStringLiteral("FATHER"), QStringLiteral("K1"));
    QCOMPARE(f.grid->cell(2, 4), QStringLiteral("K1"));
}

void tst_TreeList::cellsOutsideTheGridReadEmpty()
{
    GridFixture f;
    // Valid rows are 0 to 2 and valid columns 0 to 4. Reading past them gives an empty string, and
    // writing past them is dropped without adding a row, hence still three rows afterwards.
    QCOMPARE(f.grid->cell(-1, 0), QString());
    QCOMPARE(f.grid->cell(3, 0), QString());
    QCOMPARE(f.grid->cell(0, 9), QString());
    QCOMPARE(f.grid->cell(0, QStringLiteral("nothing")), QString());
    f.grid->setCell(7, 0, QStringLiteral("x"));
    f.grid->setCell(0, QStringLiteral("nothing"), QStringLiteral("x"));
    QCOMPARE(f.grid->rowCount(), 3);
    // A row appended without cells has empty cells.
    const int row = f.grid->appendRow();
    QCOMPARE(f.grid->cell(row, 3), QString());
}

void tst_TreeList::rowsAppendInOneBatch()
{
    GridFixture f;
    QSignalSpy changed(f.grid, &TreeList::rowsChanged);
    // One row is too short and one too long. The two-cell row reads empty from its third cell on;
    // the sixth text of the other has no column to go to. The result is the index of the first new
    // row, 3, and both rows together raise one rowsChanged.
    const int first = f.grid->appendRows({{QStringLiteral("4"), QStringLiteral("D-4")},
                                          {QStringLiteral("5"), QStringLiteral("E-5"), QStringLiteral("1"),
                                           QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("beyond")}});
    QCOMPARE(first, 3);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.grid->rowCount(), 5);
    QCOMPARE(f.grid->cell(3, 1), QStringLiteral("D-4"));
    QCOMPARE(f.grid->cell(3, 3), QString());
    QCOMPARE(f.grid->cell(4, 3), QStringLiteral("x"));
    // An empty batch still answers where its rows would have started, 5, and raises no signal.
    QCOMPARE(f.grid->appendRows({}), 5);
    QCOMPARE(changed.size(), 1);
}

// The indicator keeps its width and the rows their height however many rows
// come.
void tst_TreeList::rowIndicatorStaysNarrow()
{
    GridFixture f;
    QHeaderView *indicator = f.grid->verticalHeader();
    // Width and height are taken while there are three rows, as the measure for later. With 20000
    // more the last row is 20002, whose number has five digits.
    const int width = indicator->width();
    const int height = f.grid->rowHeight(0);
    QList<QStringList> rows;
    for (int i = 0; i < 20000; ++i)
        rows.append({QString::number(i), QStringLiteral("第%1行").arg(i)});
    f.grid->appendRows(rows);
    // Lets any pending layout happen first, otherwise the old geometry might be measured.
    QCoreApplication::processEvents();
    QCOMPARE(indicator->width(), width);
    // The cells must begin right behind the frame and the indicator, so the margin reserved for
    // the indicator is checked as well as its own width.
    QCOMPARE(f.grid->viewport()->x(), f.grid->frameWidth() + width);
    QCOMPARE(f.grid->rowHeight(20002), height);
}

void tst_TreeList::editorCommitsOnDemand()
{
    GridFixture f;
    QSignalSpy edited(f.grid, &TreeList::edited);
    // Without an active window no widget has the application's focus, and the focusWidget check
    // below could not hold.
    QVERIFY(f.active);
    // Father is hidden by the form. It is used here because it is a plain text column, whose
    // editor is the QLineEdit itself.
    f.grid->column(4)->setVisible(true);
    f.startEditing(1, QStringLiteral("Father"));
    QVERIFY(f.grid->isEditing());
    auto *editor = qobject_cast<QLineEdit *>(f.editor());
    QCOMPARE(QApplication::focusWidget(), editor);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("K-9"));
    QCOMPARE(f.grid->cell(1, 4), QString()); // nothing written while typing

    // The commit happens inside the call: cell and signal are checked right after it, with no
    // event processing between. The signal carries the row and the column object.
    f.grid->closeEditor();
    QVERIFY(!f.grid->isEditing());
    QCOMPARE(f.grid->cell(1, 4), QStringLiteral("K-9"));
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.at(0).at(0).toInt(), 1);
    QCOMPARE(edited.at(0).at(1).value<TreeListColumn *>(), f.grid->column(4));

    // Closing with no editor open, or committing the same text, is no edit.
    f.grid->closeEditor();
    // Opens the editor on K-9 and closes it unchanged, so the count stays at the one real edit.
    f.startEditing(1, QStringLiteral("Father"));
    f.grid->closeEditor();
    QCOMPARE(edited.size(), 1);
}

// edited is for the user's changes alone. A write by setCell reaches the views through
// dataChanged, and only if the text differs: the second Z is the same as the first, so one signal
// comes of two calls.
void tst_TreeList::programWritesAreNotEdits()
{
    GridFixture f;
    QSignalSpy edited(f.grid, &TreeList::edited);
    QSignalSpy changed(f.grid->model(), &QAbstractItemModel::dataChanged);
    f.grid->setCell(0, 1, QStringLiteral("Z"));
    f.grid->setCell(0, 1, QStringLiteral("Z"));
    QCOMPARE(edited.size(), 0);
    QCOMPARE(changed.size(), 1);
}

// Unchecked means 0 or empty, and the other texts here count as checked. A toggle writes plain 0
// or 1, so a cell of -1 goes to 0 and would come back as 1, not as -1.
void tst_TreeList::checkColumn_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("afterToggle");
    QTest::newRow("1") << "1" << true << "0";
    QTest::newRow("-1") << "-1" << true << "0";
    QTest::newRow("0") << "0" << false << "1";
    QTest::newRow("empty") << "" << false << "1";
}

void tst_TreeList::checkColumn()
{
    QFETCH(QString, cell);
    QFETCH(bool, checked);
    QFETCH(QString, afterToggle);
    GridFixture f;
    QSignalSpy edited(f.grid, &TreeList::edited);
    // setCell raises no edited signal, so the single one counted below belongs to the space key.
    f.grid->setCell(0, 2, cell);
    const QModelIndex index = f.grid->model()->index(0, 2);
    QCOMPARE(index.data(Qt::CheckStateRole).value<Qt::CheckState>(), checked ? Qt::Checked : Qt::Unchecked);
    QVERIFY(index.data(Qt::DisplayRole).isNull()); // the box, not the text

    f.grid->setFocusedRow(0);
    f.grid->setFocusedColumn(f.grid->column(2));
    // Space toggles the value in place, without an editor, and counts as an edit by the user.
    QTest::keyClick(f.grid, Qt::Key_Space);
    QCOMPARE(f.grid->cell(0, 2), afterToggle);
    QCOMPARE(edited.size(), 1);
    QVERIFY(!f.grid->isEditing());
}

void tst_TreeList::readOnlyColumnsDoNotEdit()
{
    GridFixture f;
    f.startEditing(0, QStringLiteral("serial_number"));
    QVERIFY(!f.grid->isEditing());
    // Typing could be another way into an editor besides F2; it must leave the cell alone too.
    QTest::keyClicks(f.grid, QStringLiteral("9"));
    QCOMPARE(f.grid->cell(0, 0), QStringLiteral("1"));

    f.grid->column(2)->setReadOnly(true);
    // Row 0 is still focused from above, so moving to the column is enough. A check cell has no
    // editor to refuse, so the read-only flag has to stop the toggle itself.
    f.grid->setFocusedColumn(f.grid->column(2));
    QTest::keyClick(f.grid, Qt::Key_Space);
    QCOMPARE(f.grid->cell(0, 2), QStringLiteral("1"));
}

void tst_TreeList::pickListColumn()
{
    GridFixture f;
    // Row 2 has an empty Logic cell, so the value read afterwards can only come from the choice
    // made in the combo.
    f.startEditing(2, QStringLiteral("logic"));
    auto *combo = qobject_cast<QComboBox *>(f.editor());
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 2);
    combo->setCurrentIndex(1);
    f.grid->closeEditor();
    QCOMPARE(f.grid->cell(2, 3), QStringLiteral("or"));

    // Free text where the list is not exclusive.
    f.grid->column(3)->setPickListOnly(false);
    f.startEditing(2, QStringLiteral("logic"));
    combo = qobject_cast<QComboBox *>(f.grid->indexWidget(f.grid->currentIndex()));
    QVERIFY(combo && combo->isEditable());
    QCOMPARE(combo->currentText(), QStringLiteral("or"));
    combo->setCurrentText(QStringLiteral("xor"));
    f.grid->closeEditor();
    QCOMPARE(f.grid->cell(2, 3), QStringLiteral("xor"));
}

void tst_TreeList::buttonColumn()
{
    GridFixture f;
    TreeListColumn *wlid = f.grid->columnByName(QStringLiteral("mx_wlid"));
    QString seen;
    // Stands for a lookup dialog: it reads what the user has typed and then replaces it with its
    // own pick.
    connect(wlid, &TreeListColumn::editButtonClicked, f.grid, [&] {
        seen = f.grid->cell(f.grid->focusedRow(), 1);
        f.grid->setCell(f.grid->focusedRow(), 1, QStringLiteral("PICKED"));
    });

    // The typed text is committed first, the handler's write survives.
    f.startEditing(0, QStringLiteral("mx_wlid"));
    QVERIFY(f.grid->isEditing());
    // Typing replaces the old A-1, since the handler is expected to see exactly what was typed.
    QTest::keyClicks(f.editor()->findChild<QLineEdit *>(), QStringLiteral("typed"));
    // Commit, close, then signal, in this order. Were the editor closed after the handler, its
    // typed text would overwrite PICKED; were the signal sent before the commit, the handler would
    // see A-1.
    QVERIFY(f.grid->clickEditButton());
    QCOMPARE(seen, QStringLiteral("typed"));
    QVERIFY(!f.grid->isEditing());
    QCOMPARE(f.grid->cell(0, 1), QStringLiteral("PICKED"));

    // Elsewhere it fires nothing.
    seen.clear();
    // Two ways to have no button: a focused column of another kind, and no focused row at all.
    // Both answer false and reach no handler.
    f.grid->setFocusedColumn(f.grid->column(0));
    QVERIFY(!f.grid->clickEditButton());
    f.grid->setFocusedRow(-1);
    QVERIFY(!f.grid->clickEditButton());
    QVERIFY(seen.isEmpty());
}

// The two columns have different editors. In the text column the editor itself holds the focus; in
// the button column a line edit inside it does, so the grid has to notice the focus leaving a
// child.
void tst_TreeList::editorCommitsWhenTheFocusLeaves_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("text column") << "serial_number";
    QTest::newRow("button column") << "mx_wlid";
}

void tst_TreeList::editorCommitsWhenTheFocusLeaves()
{
    QFETCH(QString, column);
    GridFixture f;
    QVERIFY(f.active);
    // serial_number is read-only in the form and would open no editor.
    f.grid->columnByName(column)->setReadOnly(false);
    auto *elsewhere = new QLineEdit(&f.form);
    elsewhere->show();
    f.startEditing(0, column);
    QVERIFY(f.grid->isEditing());
    // Sent to whatever holds the focus, as real keys would be, so the same line serves both kinds
    // of editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));

    elsewhere->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(!f.grid->isEditing());
    // Compares the end only, so it does not matter whether typing replaced the old text or was
    // added to it.
    QVERIFY(f.grid->cell(0, column).endsWith(QStringLiteral("typed")));
}

void tst_TreeList::ellipsisButtonFiresTheColumn()
{
    GridFixture f;
    QSignalSpy clicked(f.grid->column(1), &TreeListColumn::editButtonClicked);
    f.startEditing(1, QStringLiteral("mx_wlid"));
    QWidget *editor = f.grid->indexWidget(f.grid->currentIndex());
    QVERIFY(editor);
    auto *button = editor->findChild<QToolButton *>();
    QVERIFY(button);
    button->click();
    // Polls, so the signal may also arrive from the event loop after click has returned.
    QTRY_COMPARE(clicked.size(), 1);
}

void tst_TreeList::headerClickSorts()
{
    GridFixture f;
    // Chosen to tell number order from text order: as text, 10 and 100 would come before 9.
    f.grid->setCell(0, 0, QStringLiteral("10"));
    f.grid->setCell(1, 0, QStringLiteral("9"));
    f.grid->setCell(2, 0, QStringLiteral("100"));
    f.grid->setFocusedRow(1);
    QSignalSpy rowsChanged(f.grid, &TreeList::rowsChanged);
    QHeaderView *header = f.grid->horizontalHeader();
    // Five pixels in from the left edge hits the section itself, away from its right border, where
    // a press would start a resize.
    const QPoint firstHeader(header->sectionViewportPosition(0) + 5, 5);

    // The first click sorts upwards, the second downwards. Row 1, with 9 and B-2, goes to the top
    // and takes the focus along; the whole sort raises one rowsChanged.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, firstHeader);
    QCOMPARE(f.grid->cell(0, 0) + ',' + f.grid->cell(1, 0) + ',' + f.grid->cell(2, 0), QStringLiteral("9,10,100"));
    QCOMPARE(f.grid->cell(0, 1), QStringLiteral("B-2")); // whole rows move
    QCOMPARE(f.grid->focusedRow(), 0);                   // the focus follows its row
    QCOMPARE(rowsChanged.size(), 1);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, firstHeader);
    QCOMPARE(f.grid->cell(0, 0) + ',' + f.grid->cell(1, 0) + ',' + f.grid->cell(2, 0), QStringLiteral("100,10,9"));
}

void tst_TreeList::rowCommands()
{
    GridFixture f;
    QSignalSpy rowsChanged(f.grid, &TreeList::rowsChanged);
    // With x put at 1 the rows are 1, x, 2, 3. The second argument of moveRow is the index the row
    // ends up at: moving 1 to 3 gives 1, 2, 3, x, and moving 3 to 0 gives x, 1, 2, 3.
    f.grid->insertRow(1, {QStringLiteral("x")});
    QCOMPARE(f.grid->rowCount(), 4);
    QCOMPARE(f.grid->cell(1, 0), QStringLiteral("x"));
    f.grid->moveRow(1, 3);
    QCOMPARE(f.grid->cell(3, 0), QStringLiteral("x"));
    f.grid->moveRow(3, 0);
    QCOMPARE(f.grid->cell(0, 0), QStringLiteral("x"));
    f.grid->moveRow(0, 4); // out of range: nothing
    f.grid->removeRow(0);
    f.grid->removeRow(9);
    QCOMPARE(f.grid->cell(0, 0), QStringLiteral("1"));
    // One insert, two moves and one removal. The move to 4 and the removal of 9 lie outside the
    // four rows and raise nothing.
    QCOMPARE(rowsChanged.size(), 4);
    // Takes the rows and the focus, but leaves the columns.
    f.grid->clear();
    QCOMPARE(f.grid->rowCount(), 0);
    QCOMPARE(f.grid->columnCount(), 5);
    QCOMPARE(f.grid->focusedRow(), -1);
}

void tst_TreeList::focusSignals()
{
    GridFixture f;
    // Starts from no focus, before the spy exists, so that going to row 0 is sure to count as a
    // change.
    f.grid->setFocusedRow(-1);
    QSignalSpy rowChanged(f.grid, &TreeList::focusedRowChanged);
    f.grid->setFocusedRow(0);
    f.grid->setFocusedColumn(f.grid->column(1));
    f.grid->setFocusedRow(2);
    QCOMPARE(f.grid->focusedColumn(), f.grid->column(1)); // the column stays
    QTest::keyClick(f.grid, Qt::Key_Up);
    QCOMPARE(f.grid->focusedRow(), 1);
    // Rows 0, 2 and 1; the change of column within a row adds none.
    QCOMPARE(rowChanged.size(), 3);
    QCOMPARE(rowChanged.last().at(0).toInt(), 1);
    // Past the last row means the same as -1: the focus is dropped, and with it the column.
    f.grid->setFocusedRow(5);
    QCOMPARE(f.grid->focusedRow(), -1);
    QCOMPARE(rowChanged.last().at(0).toInt(), -1);
    QCOMPARE(f.grid->focusedColumn(), nullptr);
}

void tst_TreeList::hiddenColumnKeepsItsWidth()
{
    GridFixture f;
    TreeListColumn *c = f.grid->column(1);
    c->setVisible(false);
    // Qt gives a hidden section the width 0, so the column has to remember its own. A width set
    // while hidden, 120, takes effect once the column is shown.
    QCOMPARE(c->width(), 90);
    c->setWidth(120);
    c->setVisible(true);
    QCOMPARE(c->width(), 120);
    QCOMPARE(f.grid->columnWidth(1), 120);
}

void tst_TreeList::displayPositionIsClamped()
{
    GridFixture f;
    // Five columns have the positions 0 to 4, so 12 becomes 4 and serial_number goes last.
    f.grid->column(0)->setDisplayPosition(12);
    QCOMPARE(f.grid->column(0)->displayPosition(), 4);
    // column() goes by fixed index, not by place on screen, so 3 is still Logic after the first
    // move. Father sits fourth but is hidden; the argument true leaves it out, and without it all
    // five are listed.
    f.grid->column(3)->setDisplayPosition(0);
    QList<QString> names;
    for (const TreeListColumn *c : f.grid->columnsInDisplayOrder(true))
        names << c->name();
    QCOMPARE(names, QList<QString>({"Logic", "mx_wlid", "ct_ismain", "serial_number"}));
    QCOMPARE(f.grid->columnsInDisplayOrder().size(), 5);
}

void tst_TreeList::popupMenu()
{
    GridFixture f;
    QMenu menu;
    menu.addAction(QStringLiteral("新增记录"));
    f.grid->setPopupMenu(&menu);
    QCOMPARE(f.grid->popupMenu(), &menu);
    const QRect cell = f.grid->visualRect(f.grid->model()->index(2, 1));
    // Sent straight to the viewport, so no real mouse is needed. The focus must move to the
    // clicked row, since menu actions work on the focused one, and the call must not block while
    // the menu is open.
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), f.grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(f.grid->viewport(), &event);
    QVERIFY(menu.isVisible());
    QCOMPARE(f.grid->focusedRow(), 2);
    // Closed first, so that the check after the second event can only fail if that event opens it
    // again.
    menu.hide();

    f.grid->setPopupMenu(nullptr);
    QContextMenuEvent again(QContextMenuEvent::Mouse, cell.center(), f.grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(f.grid->viewport(), &again);
    QVERIFY(!menu.isVisible());
}

void tst_TreeList::editorBelongsToItsGrid()
{
    GridFixture f;
    f.startEditing(0, QStringLiteral("mx_wlid"));
    // Found from deep inside an editor and from the grid itself. The form holds the grid but is
    // not inside it, so it has none, and null is accepted.
    QCOMPARE(TreeList::owningGrid(f.editor()->findChild<QLineEdit *>()), f.grid);
    QCOMPARE(TreeList::owningGrid(f.grid), f.grid);
    QCOMPARE(TreeList::owningGrid(&f.form), nullptr);
    QCOMPARE(TreeList::owningGrid(nullptr), nullptr);
}

void tst_TreeList::enterAndTabMoveOn_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<QString>("toColumn"); // read-only and hidden columns are passed over
    QTest::newRow("enter in an editor") << 0 << "mx_wlid" << true << int(Qt::Key_Return) << 0 << "ct_ismain";
    QTest::newRow("tab in an editor") << 0 << "mx_wlid" << true << int(Qt::Key_Tab) << 0 << "ct_ismain";
    QTest::newRow("enter on a check cell") << 0 << "ct_ismain" << false << int(Qt::Key_Enter) << 0 << "Logic";
    // Behind Logic comes hidden Father, then read-only serial_number of row 1, and both are
    // skipped. On the last row there is nowhere to go, so the focus stays.
    QTest::newRow("end of a row wraps") << 0 << "Logic" << false << int(Qt::Key_Return) << 1 << "mx_wlid";
    QTest::newRow("from the number column") << 1 << "serial_number" << false << int(Qt::Key_Return) << 1 << "mx_wlid";
    QTest::newRow("end of the last row stays") << 2 << "Logic" << false << int(Qt::Key_Return) << 2 << "Logic";
}

void tst_TreeList::enterAndTabMoveOn()
{
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(bool, editing);
    QFETCH(int, key);
    QFETCH(int, toRow);
    QFETCH(QString, toColumn);
    GridFixture f;
    QVERIFY(f.active);
    if (editing) {
        f.startEditing(row, column);
        QVERIFY(f.grid->isEditing());
        // The key goes to the editor widget as a whole; typedCellsCommitOnEnter sends it to the
        // line edit inside, so both must react.
        QTest::keyClick(f.editor(), Qt::Key(key));
    } else {
        f.grid->setFocusedRow(row);
        f.grid->setFocusedColumn(f.grid->columnByName(column));
        QTest::keyClick(f.grid, Qt::Key(key));
    }
    // Polls because the focus may move on only after the key has been handled. The row is compared
    // once the column has arrived.
    QTRY_COMPARE(f.grid->focusedColumn()->name(), toColumn);
    QCOMPARE(f.grid->focusedRow(), toRow);
}

// Keyboard-only entry: type, Enter, type, Enter ... across rows.
void tst_TreeList::typedCellsCommitOnEnter()
{
    GridFixture f;
    QVERIFY(f.active);
    // Leaves mx_wlid and ct_ismain as the only stops, so Enter on the check cell wraps to the next
    // row.
    f.grid->columnByName(QStringLiteral("Logic"))->setVisible(false);
    f.grid->setFocusedRow(0);
    f.grid->setFocusedColumn(f.grid->columnByName(QStringLiteral("ct_ismain")));
    // An editor now opens as soon as its cell becomes current, without F2. From row 0 the path is:
    // Enter to mx_wlid of row 1, K-1, Enter to its check cell, Enter to row 2, K-2, and Enter
    // again, which ends on row 2.
    f.grid->setEditTriggers(f.grid->editTriggers() | QAbstractItemView::CurrentChanged);
    for (const QString &text : {QStringLiteral("K-1"), QStringLiteral("K-2")}) {
        // A check cell opens no editor: Enter goes on to the next row.
        QTest::keyClick(f.grid, Qt::Key_Return);
        QTRY_VERIFY(f.editor());
        auto *editor = f.editor()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The next round's Enter must land in the check cell, so the move has to be finished
        // first.
        QTRY_COMPARE(f.grid->focusedColumn()->name(), QStringLiteral("ct_ismain"));
    }
    QCOMPARE(f.grid->cell(1, QStringLiteral("mx_wlid")), QStringLiteral("K-1"));
    QCOMPARE(f.grid->cell(2, QStringLiteral("mx_wlid")), QStringLiteral("K-2"));
    QCOMPARE(f.grid->focusedRow(), 2);
}

// An empty message marks a text that is accepted; the cell column is compared for those only.
// Commas are dropped where they part off thousands, so 1,234.5 is 1234.50, while 3,50 is refused
// rather than read as 350. The row in the message counts from 1 and the column goes by its
// caption.
void tst_TreeList::numberColumnTakesNumbersOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("message");

    QTest::newRow("number") << "-3.5" << "-3.50" << "";
    QTest::newRow("thousands") << "1,234.5" << "1234.50" << "";
    QTest::newRow("full-width digits") << QStringLiteral("１２") << "12.00" << "";
    QTest::newRow("letter O refused") << "6O0" << "" << QStringLiteral("第1行“项号”不是有效的数字：6O0（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
    QTest::newRow("exponent refused") << "1e400" << "" << QStringLiteral("第1行“项号”不是有效的数字：1e400（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
    QTest::newRow("letters refused") << "abc" << "" << QStringLiteral("第1行“项号”不是有效的数字：abc（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
    QTest::newRow("empty stays empty") << "" << "" << "";
    QTest::newRow("decimal comma refused") << "3,50" << "" << QStringLiteral("第1行“项号”不是有效的数字：3,50（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
    QTest::newRow("sign alone refused") << "-" << "" << QStringLiteral("第1行“项号”不是有效的数字：-（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");
}

// Enter on a text that is no number names the row and column and keeps the
// editor open with the text; a number is stored plain, in the column's places.
void tst_TreeList::numberColumnTakesNumbersOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    GridFixture f;
    QVERIFY(f.active);
    // The list is shared by the whole program; what earlier tests left in it is thrown away, so
    // the count below is this test's own.
    Vel::DialogService::takeShown();
    TreeListColumn *column = f.grid->columnByName(QStringLiteral("serial_number"));
    column->setReadOnly(false);
    column->setDecimals(2);
    f.startEditing(0, column->name());
    auto *editor = qobject_cast<QLineEdit *>(f.editor());
    QVERIFY(editor);
    // The commit string is inserted into the text already there, so the old 1 has to go first. For
    // the empty case nothing is added and the editor stays blank.
    editor->clear();
    // As an input method commits it (full-width digits come that way).
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(editor, &commit);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    const QList<Vel::DialogService::Shown> shown = Vel::DialogService::takeShown();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
        QTRY_VERIFY(!f.grid->isEditing());
        QTEST(f.grid->cell(0, column->name()), "cell");
    } else {
        // One message for one Enter, and the cell still holds its old 1 while the editor keeps the
        // refused text.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        QVERIFY(f.grid->isEditing());
        QCOMPARE(editor->text(), typed);
        QCOMPARE(f.grid->cell(0, column->name()), QStringLiteral("1"));
        // Leaving the cell another way keeps the text for correction.
        auto *elsewhere = new QLineEdit(&f.form);
        elsewhere->show();
        elsewhere->setFocus();
        QTRY_VERIFY(!f.grid->isEditing());
        QCOMPARE(f.grid->cell(0, column->name()), typed);
    }
}

void tst_TreeList::numberColumnShowsItsPlaces()
{
    GridFixture f;
    TreeListColumn *column = f.grid->columnByName(QStringLiteral("serial_number"));
    const QModelIndex first = f.grid->model()->index(0, column->index());
    QCOMPARE(first.data().toString(), QStringLiteral("1"));
    // New columns also drop the fixture's rows: row 0 below is the first one appended here. number
    // makes a numeric column without fixed places, while decimals=2 also sets the places.
    f.grid->setColumnSpecs({QStringLiteral("mx_amount|金额|decimals=2"), QStringLiteral("mx_qty|数量|number")});
    QVERIFY(f.grid->columnByName(QStringLiteral("mx_qty"))->isNumber());
    // Reads back with the width filled in, though none was given, so this text is not always the
    // one that was set.
    QCOMPARE(f.grid->columnSpecs().first(), QStringLiteral("mx_amount|金额|width=80 decimals=2"));
    f.grid->appendRow({QStringLiteral("4215"), QStringLiteral("4215.0000")});
    f.grid->appendRow({QStringLiteral("3,50"), QString()});
    const auto shown = [&](int row, int col) { return f.grid->model()->index(row, col).data().toString(); };
    QCOMPARE(shown(0, 0), QStringLiteral("4215.00"));
    // With no places set, trailing zeros are cut: 4215.0000 shows as 4215.
    QCOMPARE(shown(0, 1), QStringLiteral("4215"));
    QCOMPARE(f.grid->cell(0, 0), QStringLiteral("4215")); // the cell itself is left alone
    QCOMPARE(shown(1, 0), QStringLiteral("3,50"));        // no number: shown as it stands
    // An empty cell stays blank and does not turn into 0.
    QCOMPARE(shown(1, 1), QString());
}

// Narrow columns for many side by side: captions on two lines, numbers
// whole, long texts cut to the limit and shown whole in their tooltip.
void tst_TreeList::columnsFitTheirContents()
{
    GridFixture f;
    TreeList *grid = f.grid;
    grid->setColumnSpecs({QStringLiteral("code|编号|width=300"), QStringLiteral("mark|外箱侧唛"),
                          QStringLiteral("qty|未出数量|decimals=2"), QStringLiteral("cartons|已出件数")});
    const QString mark = QStringLiteral("MADE IN CHINA, HANDLE WITH CARE, KEEP DRY");
    grid->appendRow({QStringLiteral("A1"), mark, QStringLiteral("1234567.5"), QStringLiteral("0")});
    grid->setTwoLineCaptions(true);
    QHeaderView *header = grid->horizontalHeader();
    // Four characters break after the second; a caption of two stays on one line.
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("未出\n数量"));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    const int limit = 60;
    // Comes after the rows and the caption setting, as both decide the widths. The limit is in
    // pixels.
    grid->fitColumnsToContents(limit);

    const QFontMetrics metrics(grid->font());
    QVERIFY(grid->columnWidth(0) < 100); // shrinks to its caption
    QVERIFY(grid->columnWidth(1) < metrics.horizontalAdvance(mark));
    // Measured with the text as shown, 1234567.50, which is longer than the stored 1234567.5; the
    // limit must not cut it.
    QVERIFY(grid->columnWidth(2) > metrics.horizontalAdvance(QStringLiteral("1234567.50")));
    // Narrower than the caption on one line, which works only because it is broken in two.
    QVERIFY(grid->columnWidth(3) < metrics.horizontalAdvance(QStringLiteral("已出件数")));
    // No section may be smaller than its header asks for, or a caption would be cut. The message
    // names the column that fails.
    for (int c = 0; c < 4; ++c)
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));

    // Cells that show whole first: a tooltip hides only later.
    const auto tipOf = [grid](int column) {
        // Asks for the tooltip at the middle of the cell as hovering would, and returns an empty
        // string when none comes up.
        const QRect cell = grid->visualRect(grid->model()->index(0, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipOf(0), QString());
    QCOMPARE(tipOf(2), QString());
    QCOMPARE(tipOf(1), mark);
}

// Creates the QApplication before the test object, which the widgets need. The class is declared
// in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_TreeList)
#include "tst_treelist.moc"
