/*
 * Filters the application's key presses and turns Enter and the arrows into focus moves on one
 * form. eventFilter drops presses that are not for the form, and handleKey maps the focused widget
 * to the whole control it belongs to. keepsKey then decides from that control's caret, selection
 * or focused cell whether an arrow is still of use there. If not, moveFocus searches by screen
 * geometry, while Enter follows Qt's focus chain. A true result stops the key from reaching the
 * control.
 */
#include "TMoveCursor.h"

#include <platform/treelist/TreeList.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// The search band reaches this far in global coordinates: well past any
// desktop, so moves work on wide and multi-screen layouts too.
constexpr int FarAway = 1 << 20;

// Global coordinates make controls in different group boxes and pages comparable.
QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// A line edit that is the focus proxy of its combo, spin box or date edit
// stands for that control.
QWidget *controlOf(QWidget *focused)
{
    // The grid is asked for first, so an in-place editor is judged by the grid's rows and columns,
    // not by its own caret.
    if (Vel::TreeList *grid = Vel::TreeList::owningGrid(focused))
        return grid;
    QWidget *w = focused;
    // Climbs one parent at a time, since a focus proxy may itself be the proxy of the next parent
    // up.
    while (w->parentWidget() && w->parentWidget()->focusProxy() == w)
        w = w->parentWidget();
    return w;
}

bool isMemo(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

bool isColorCombo(const QWidget *w)
{
    return w->property("velmoraColorCombo").toBool();
}

bool comboHasSelectedText(const QComboBox *combo)
{
    return combo->isEditable() && combo->lineEdit() && combo->lineEdit()->hasSelectedText();
}

// Caret (or selection start) and text length of a line edit or memo.
bool caretOf(const QWidget *w, int *caret, int *length)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        *caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        *length = int(edit->text().size());
        return true;
    }
    // characterCount() includes the closing paragraph separator, so one less is the text length:
    // an empty memo gives 0.
    QTextCursor cursor;
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        cursor = memo->textCursor();
    else if (auto *rich = qobject_cast<const QTextEdit *>(w))
        cursor = rich->textCursor();
    else
        return false;
    *caret = cursor.selectionStart();
    *length = cursor.document()->characterCount() - 1;
    return true;
}

// Selection end of a memo and its text length.
void memoSelectionEnd(const QWidget *w, int *end, int *length)
{
    QTextCursor cursor = qobject_cast<const QPlainTextEdit *>(w)
                             ? qobject_cast<const QPlainTextEdit *>(w)->textCursor()
                             : qobject_cast<const QTextEdit *>(w)->textCursor();
    *end = cursor.selectionEnd();
    *length = cursor.document()->characterCount() - 1;
}

} // namespace

TMoveCursor::TMoveCursor(QObject *owner)
    : QObject(owner)
{
}

// Passing null takes the event filter off the application.
TMoveCursor::~TMoveCursor()
{
    Active = false;
    setForm(nullptr);
}

void TMoveCursor::setForm(QWidget *form)
{
    // Setting the same form again leaves the filter's place among the application's filters
    // unchanged.
    if (form == m_form)
        return;
    if (m_form)
        qApp->removeEventFilter(this);
    m_form = form;
    if (m_form)
        qApp->installEventFilter(this);
}

bool TMoveCursor::eventFilter(QObject *watched, QEvent *event)
{
    // m_form turns null by itself when the form is destroyed, while the filter may still be
    // installed.
    if (event->type() != QEvent::KeyPress || !m_form)
        return false;
    QWidget *focused = QApplication::focusWidget();
    // The first delivery goes to the focused widget; later ones are propagation.
    if (watched != focused || !m_form->isAncestorOf(focused))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Shift and the keypad modifier are let through, so Enter on the number pad works too.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return handleKey(focused, key->key());
}

bool TMoveCursor::handleKey(QWidget *focused, int key)
{
    QWidget *c = controlOf(focused);
    Direction direction;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Memos and item views receive Enter themselves; elsewhere it is used up even if no next
        // control is found.
        if (isMemo(c) || qobject_cast<QAbstractItemView *>(c))
            return false;
        moveToNextInTabOrder(c);
        return true;
    case Qt::Key_Left: direction = Direction::Left; break;
    case Qt::Key_Up: direction = Direction::Up; break;
    case Qt::Key_Right: direction = Direction::Right; break;
    case Qt::Key_Down: direction = Direction::Down; break;
    default: return false;
    }
    if (keepsKey(c, direction))
        return false;
    moveFocus(c, direction);
    // A combo without selected text must not change its item as well.
    return true;
}

bool TMoveCursor::keepsKey(QWidget *c, Direction direction)
{
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    // Tested before the classes, so the property alone decides left and right; up and down go on
    // to the tests below.
    if (horizontal && isColorCombo(c))
        return true;
    // Selected text keeps all four arrows in the combo; without it each arrow moves the focus.
    if (auto *combo = qobject_cast<QComboBox *>(c))
        return comboHasSelectedText(combo);
    if (auto *grid = qobject_cast<Vel::TreeList *>(c)) {
        if (horizontal) {
            const QList<Vel::TreeListColumn *> shown = grid->columnsInDisplayOrder(true);
            Vel::TreeListColumn *focusedColumn = grid->focusedColumn();
            if (!focusedColumn || shown.isEmpty())
                return false;
            // Left leaves the grid only from the first shown column, right only from the last.
            return focusedColumn != (direction == Direction::Left ? shown.first() : shown.last());
        }
        const int row = grid->focusedRow();
        if (direction == Direction::Up)
            return grid->rowCount() > 0 && row != 0;
        // With 5 rows, down stays in the grid for rows 0 to 3 and leaves from row 4; an empty grid
        // lets go of both up and down.
        return row < grid->rowCount() - 1;
    }
    if (horizontal) {
        int caret = 0, length = 0;
        if (!caretOf(c, &caret, &length))
            return false;
        // With "abc" fully selected the caret counts as 0 of 3, so left leaves the edit and right
        // stays in it.
        return direction == Direction::Left ? caret != 0 : caret < length;
    }
    if (isMemo(c)) {
        int end = 0, length = 0;
        memoSelectionEnd(c, &end, &length);
        // In a memo of 10 characters, up leaves only when the selection ends at 0, down when it
        // ends at 9 or 10.
        return direction == Direction::Up ? end != 0 : end < length - 1;
    }
    return false;
}

bool TMoveCursor::isCandidate(QWidget *w, QWidget *c) const
{
    // The control's own parts are ruled out too, or the focus could move from a control into
    // itself. Controls on tab pages not showing fail isVisible().
    if (w == c || c->isAncestorOf(w) || w->focusPolicy() == Qt::NoFocus || !w->isVisible() || !w->isEnabled())
        return false;
    if (qobject_cast<QTabWidget *>(w) || qobject_cast<QTabBar *>(w) || qobject_cast<QStackedWidget *>(w)
        || qobject_cast<QGroupBox *>(w) || qobject_cast<QToolBar *>(w) || qobject_cast<QToolButton *>(w))
        return false;
    // Parts of a composite control (a combo's line edit, a grid's editor) are
    // reached through the control itself.
    if (w->parentWidget() && w->parentWidget()->focusProxy() == w)
        return false;
    // The search starts at the parent so that a grid does not rule itself out, only the widgets
    // inside it.
    return !Vel::TreeList::owningGrid(w->parentWidget()) || qobject_cast<Vel::TreeList *>(w);
}

bool TMoveCursor::moveFocus(QWidget *c, Direction direction)
{
    const QRect from = globalRect(c);
    QRect band = from;
    switch (direction) {
    // The band keeps the control's height for left and right, its width for up and down, so only
    // controls overlapping it in that span are reached. QRect's right() and bottom() are
    // inclusive, hence the steps of 1.
    case Direction::Left: band.setLeft(-FarAway); band.setRight(from.left() - 1); break;
    case Direction::Up: band.setTop(-FarAway); band.setBottom(from.top() - 1); break;
    case Direction::Right: band.setLeft(from.right() + 1); band.setRight(FarAway); break;
    case Direction::Down: band.setTop(from.bottom() + 1); band.setBottom(FarAway); break;
    }

    QWidget *best = nullptr;
    const QList<QWidget *> widgets = m_form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!isCandidate(w, c))
            continue;
        const QRect hit = band.intersected(globalRect(w));
        if (hit.isEmpty())
            continue;
        best = w;
        // Only what lies nearer than this control can still win.
        switch (direction) {
        // For a control starting at x 200 the band ends at 199. A hit spanning 20 to 79 moves its
        // left edge to 80; one spanning 100 to 149 then wins and moves it to 150.
        case Direction::Left: band.setLeft(hit.right() + 1); break;
        case Direction::Up: band.setTop(hit.bottom() + 1); break;
        case Direction::Right: band.setRight(hit.left() - 1); break;
        case Direction::Down: band.setBottom(hit.top() - 1); break;
        }
        // A hit that touches the starting control leaves nothing nearer, so the search can end.
        if (band.isEmpty())
            break;
    }
    if (best)
        best->setFocus(Qt::TabFocusReason);
    return best;
}

void TMoveCursor::moveToNextInTabOrder(QWidget *c)
{
    // The focus chain is a ring, so coming back to c means that no other control qualifies.
    for (QWidget *w = c->nextInFocusChain(); w && w != c; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && m_form->isAncestorOf(w)
            && !c->isAncestorOf(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
