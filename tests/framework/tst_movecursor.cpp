/*
 * Checks which control gets the focus when Enter or an arrow key is pressed on a form that a
 * TMoveCursor watches. MoveForm places its controls at fixed coordinates, because arrow keys go by
 * position while Enter follows the tab order. The data-driven test sets focus and caret, sends one
 * key and compares the object name of the control that ends up focused. The other tests cover line
 * breaks in a memo, an open grid editor, a form without a mover, and a mover that was detached or
 * deleted. Each one needs an active window, since QApplication reports no focus widget without it.
 */
#include <framework/binding/TMoveCursor.h>

#include <platform/treelist/TreeList.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using Vel::TreeList;

// A record form laid out by hand:
//
//   edit1   edit2   [group box]
//   memo    combo   colour
//   grid (3 rows, 2 columns)  edit4
//   edit3
class MoveForm : public QWidget
{
public:
    // Qt's default tab order is the order of creation, so moving a line here changes where Enter
    // goes: edit1, edit2, group, memo and so on.
    MoveForm()
    {
        edit1 = place(new QLineEdit(QStringLiteral("abcd"), this), "edit1", {10, 10, 100, 24});
        edit2 = place(new QLineEdit(QStringLiteral("wxyz"), this), "edit2", {130, 10, 100, 24});
        // The only control to the right of edit2. The arrow rows expect Right to ignore it, while
        // Enter still reaches it through the tab order.
        auto *group = place(new QGroupBox(QStringLiteral("组"), this), "group", {250, 0, 100, 100});
        group->setCheckable(true); // focusable, and still no candidate
        memo = place(new QPlainTextEdit(QStringLiteral("line1\nline2"), this), "memo", {10, 50, 100, 60});
        combo = place(new QComboBox(this), "combo", {130, 50, 100, 24});
        // An editable combo has a line edit, whose selection decides whether Up and Down leave it.
        combo->setEditable(true);
        combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
        colour = place(new QComboBox(this), "colour", {130, 80, 100, 24});
        // A plain QComboBox marked by a property, which lets the test cover a colour combo without
        // using that class.
        colour->setProperty("velmoraColorCombo", true);
        colour->addItems({QStringLiteral("红"), QStringLiteral("绿")});
        // Lies between memo and grid, yet Down from the memo must skip it and land on the grid.
        place(new QLabel(QStringLiteral("标签"), this), "label", {10, 115, 100, 10});
        grid = place(new TreeList(this), "grid", {10, 130, 220, 100});
        // The hidden third column makes index 1 the last visible one, which the Right cases rely
        // on.
        grid->setColumnSpecs({QStringLiteral("a|A|width=60"), QStringLiteral("b|B|width=60"),
                              QStringLiteral("c|C|hidden")});
        for (int i = 0; i < 3; ++i)
            grid->appendRow({QString::number(i), QStringLiteral("x")});
        edit3 = place(new QLineEdit(this), "edit3", {10, 250, 100, 24});
        // Has no member variable; keys() finds it by its object name.
        place(new QLineEdit(this), "edit4", {250, 150, 100, 24});
        resize(400, 300);
    }

    // Returns the widget in its own type, so the result can be assigned straight to a member. The
    // object name is what the start and expected columns refer to.
    template<typename W>
    W *place(W *w, const char *name, const QRect &geometry)
    {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(geometry);
        return w;
    }

    // Owned by the form as child widgets, so they are never deleted here.
    QLineEdit *edit1, *edit2, *edit3;
    QPlainTextEdit *memo;
    QComboBox *combo, *colour;
    TreeList *grid;
};

class tst_MoveCursor : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void enterInMemoBreaksTheLine();
    void gridEditorCountsAsTheGrid();
    void otherFormsAreLeftAlone();
    void detachedMoverDoesNothing();
};

// Where the focus starts, where the caret (or grid row/column) stands, the
// key, and who has the focus afterwards.
void tst_MoveCursor::keys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret"); // caret position, or grid row; -1: at the end
    QTest::addColumn<int>("gridColumn");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Enter in edit: next in tab order") << "edit1" << 0 << 0 << int(Qt::Key_Return) << "edit2";
    // Enter follows the tab order even to the group box, which arrow keys pass over.
    QTest::newRow("keypad Enter in edit") << "edit2" << 0 << 0 << int(Qt::Key_Enter) << "group";
    QTest::newRow("Enter in memo stays") << "memo" << 0 << 0 << int(Qt::Key_Return) << "memo";
    QTest::newRow("Enter in grid stays") << "grid" << 0 << 0 << int(Qt::Key_Return) << "grid";

    // Caret -1 becomes the text length, 4 for "abcd". Only there does Right leave the edit; at 2
    // it just moves the caret.
    QTest::newRow("Right at end of edit") << "edit1" << -1 << 0 << int(Qt::Key_Right) << "edit2";
    QTest::newRow("Right inside edit") << "edit1" << 2 << 0 << int(Qt::Key_Right) << "edit1";
    QTest::newRow("Left at start of edit") << "edit2" << 0 << 0 << int(Qt::Key_Left) << "edit1";
    QTest::newRow("Left inside edit") << "edit2" << 2 << 0 << int(Qt::Key_Left) << "edit2";
    QTest::newRow("Right with nothing there keeps focus") << "edit2" << -1 << 0 << int(Qt::Key_Right) << "edit2";
    QTest::newRow("Up with nothing there keeps focus") << "edit1" << 0 << 0 << int(Qt::Key_Up) << "edit1";
    QTest::newRow("Down from edit") << "edit1" << 0 << 0 << int(Qt::Key_Down) << "memo";

    QTest::newRow("Up in memo at start") << "memo" << 0 << 0 << int(Qt::Key_Up) << "edit1";
    // Position 3 lies in the first line, and still Up stays: the start of the text counts, not the
    // first line.
    QTest::newRow("Up in memo elsewhere") << "memo" << 3 << 0 << int(Qt::Key_Up) << "memo";
    // The end of "line1\nline2" is position 11.
    QTest::newRow("Down in memo at end") << "memo" << -1 << 0 << int(Qt::Key_Down) << "grid";
    QTest::newRow("Down in memo elsewhere") << "memo" << 3 << 0 << int(Qt::Key_Down) << "memo";
    // The caret would allow leaving, but nothing lies to the left of the memo.
    QTest::newRow("Left in memo at start") << "memo" << 0 << 0 << int(Qt::Key_Left) << "memo";
    QTest::newRow("Right in memo at end") << "memo" << -1 << 0 << int(Qt::Key_Right) << "combo";

    QTest::newRow("Down in grid above last row") << "grid" << 0 << 0 << int(Qt::Key_Down) << "grid";
    // Rows count from 0, so 2 is the last of three.
    QTest::newRow("Down in grid on last row") << "grid" << 2 << 0 << int(Qt::Key_Down) << "edit3";
    QTest::newRow("Up in grid below first row") << "grid" << 1 << 0 << int(Qt::Key_Up) << "grid";
    QTest::newRow("Up in grid on first row") << "grid" << 0 << 0 << int(Qt::Key_Up) << "memo";
    QTest::newRow("Right in grid before last visible column") << "grid" << 0 << 0 << int(Qt::Key_Right) << "grid";
    // Column 1 is followed only by the hidden one, so Right leaves the grid for edit4.
    QTest::newRow("Right in grid on last visible column") << "grid" << 0 << 1 << int(Qt::Key_Right) << "edit4";
    QTest::newRow("Left in grid after first column") << "grid" << 0 << 1 << int(Qt::Key_Left) << "grid";
    QTest::newRow("Left in grid on first column") << "grid" << 0 << 0 << int(Qt::Key_Left) << "grid";
    QTest::newRow("Left from edit4") << "edit4" << 0 << 0 << int(Qt::Key_Left) << "grid";
    QTest::newRow("Up from edit below grid") << "edit3" << 0 << 0 << int(Qt::Key_Up) << "grid";

    QTest::newRow("Up in combo without selection") << "combo" << 0 << 0 << int(Qt::Key_Up) << "edit2";
    // The caret value -2 makes keys() select the combo's text. With a selection Down belongs to
    // the combo; without one the key moves the focus.
    QTest::newRow("Down in combo with selection") << "combo" << -2 << 0 << int(Qt::Key_Down) << "combo";
    // The memo lies to the left, yet Left does not leave a colour combo, while Down does.
    QTest::newRow("Left in colour combo stays") << "colour" << 0 << 0 << int(Qt::Key_Left) << "colour";
    QTest::newRow("Down in colour combo") << "colour" << 0 << 0 << int(Qt::Key_Down) << "grid";
}

void tst_MoveCursor::keys()
{
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(int, gridColumn);
    QFETCH(int, key);
    QFETCH(QString, expected);

    MoveForm form;
    auto *mover = new TMoveCursor(&form);
    mover->setForm(&form);
    form.show();
    form.activateWindow();
    // The focus checks need an active window, so a window that never gets activated fails here and
    // not in a misleading comparison later.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    auto *target = form.findChild<QWidget *>(start);
    target->setFocus(Qt::OtherFocusReason);
    const QString comboTextBefore = form.combo->currentText();
    const int colourBefore = form.colour->currentIndex();
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->setCursorPosition(caret < 0 ? int(edit->text().size()) : caret);
    if (target == form.memo) {
        // textCursor() returns a copy; the new position takes effect only through setTextCursor.
        QTextCursor cursor = form.memo->textCursor();
        cursor.setPosition(caret < 0 ? form.memo->toPlainText().size() : caret);
        form.memo->setTextCursor(cursor);
    }
    if (target == form.combo) {
        if (caret == -2)
            form.combo->lineEdit()->selectAll();
        else
            form.combo->lineEdit()->deselect();
    }
    // For the grid the caret column holds the row to focus.
    if (target == form.grid) {
        form.grid->setFocusedRow(caret);
        form.grid->setFocusedColumn(form.grid->column(gridColumn));
    }
    const int rowBefore = form.grid->focusedRow();

    // Sent to whichever widget really has the focus, which may be an inner part of the start
    // control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QWidget *focused = QApplication::focusWidget();
    // A composite control may pass its focus to a child through focusProxy. The name the rows
    // expect belongs to the parent, so step up to it.
    if (focused && focused->parentWidget() && focused->parentWidget()->focusProxy() == focused)
        focused = focused->parentWidget();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), expected);

    // A combo that hands the focus on does not also change its item.
    if (start == QLatin1String("combo") && expected != start)
        QCOMPARE(form.combo->currentText(), comboTextBefore);
    if (start == QLatin1String("colour") && expected != start)
        QCOMPARE(form.colour->currentIndex(), colourBefore);
    // Inside the grid the key moved the row itself.
    if (start == QLatin1String("grid") && expected == start && key == Qt::Key_Down)
        QCOMPARE(form.grid->focusedRow(), rowBefore + 1);
}

void tst_MoveCursor::enterInMemoBreaksTheLine()
{
    MoveForm form;
    // Declared after the form and therefore destroyed before it, so the form never deletes a mover
    // that lives on the stack.
    TMoveCursor mover(&form);
    mover.setForm(&form);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.memo->setFocus();
    // With the caret at the end, Return appends exactly one line break.
    form.memo->moveCursor(QTextCursor::End);
    QTest::keyClick(form.memo, Qt::Key_Return);
    QCOMPARE(form.memo->toPlainText(), QStringLiteral("line1\nline2\n"));
    QTest::keyClick(form.edit1, Qt::Key_Return); // not focused: not moved by the mover
    QCOMPARE(QApplication::focusWidget(), form.memo);
}

void tst_MoveCursor::gridEditorCountsAsTheGrid()
{
    MoveForm form;
    TMoveCursor mover(&form);
    mover.setForm(&form);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.grid->setFocus();
    // The last row, where Down has to leave the grid. Column 1 is the cell read back at the end.
    form.grid->setFocusedRow(2);
    form.grid->setFocusedColumn(form.grid->column(1));
    QTest::keyClick(form.grid, Qt::Key_F2);
    QVERIFY(form.grid->isEditing());
    // Once editing starts, the focus widget is the cell editor, not the grid, so the keys go
    // there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    // The grid's rules decide, not the editor's: on the last row Down leaves
    // the grid, and the typed text is committed on the way out.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form.edit3);
    QCOMPARE(form.grid->cell(2, 1), QStringLiteral("typed"));
}

void tst_MoveCursor::otherFormsAreLeftAlone()
{
    MoveForm form, other;
    TMoveCursor mover(&form);
    mover.setForm(&form);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.edit1->setFocus();
    // The caret is at the end of "abcd", where Right would move to edit2 if a mover handled this
    // form.
    other.edit1->setCursorPosition(4);
    QTest::keyClick(other.edit1, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), other.edit1);
}

void tst_MoveCursor::detachedMoverDoesNothing()
{
    MoveForm form;
    {
        TMoveCursor mover(&form);
        mover.setForm(&form);
        // Detaching by hand before the mover is destroyed; form() must then report nothing.
        mover.setForm(nullptr);
        QVERIFY(!mover.form());
    }
    // The other way out: this mover is deleted while still attached, so its destructor has to undo
    // the hook.
    auto *mover = new TMoveCursor(&form);
    mover->setForm(&form);
    delete mover; // puts everything back
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.edit1->setFocus();
    QTest::keyClick(form.edit1, Qt::Key_Return);
    // With a working mover, Return would have gone on to edit2.
    QCOMPARE(QApplication::focusWidget(), form.edit1);
}

QTEST_MAIN(tst_MoveCursor)
#include "tst_movecursor.moc"
