/*
 * Carries a cell's text between the model and its in-place editor: createEditor chooses the widget
 * by the column's kind, setEditorData fills it and setModelData writes it back, the latter two
 * telling editors apart by their class. A line edit holding a NumberValidator is the mark of a
 * number cell. For such an editor the event filter steps in before Qt's own handling, so that text
 * that is no number is either refused with a message or committed as typed.
 */
#include "TreeListDelegate.h"

#include "TreeList.h"
#include "TreeListButtonEdit.h"
#include <platform/values/NumberText.h>
#include <platform/widgets/NumberValidator.h>
#include <platform/windows/DialogService.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace Vel {

namespace {

bool isNumberText(const QString &text)
{
    // Only Invalid fails, so a reading of Empty passes and a cleared cell can be left with Enter.
    return NumberText::read(text).kind != NumberText::Kind::Invalid;
}

} // namespace

TreeListDelegate::TreeListDelegate(TreeList *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget *TreeListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const TreeListColumn *column = m_grid->column(index.column());
    // An index without a column gets the plain line edit.
    switch (column ? column->kind() : TreeListColumn::Kind::Text) {
    case TreeListColumn::Kind::Button: {
        auto *editor = new TreeListButtonEdit(parent);
        // Queued: the handler may fill the row, which closes this editor.
        connect(editor, &TreeListButtonEdit::buttonClicked, m_grid, &TreeList::clickEditButton,
                Qt::QueuedConnection);
        return editor;
    }
    case TreeListColumn::Kind::PickList: {
        auto *editor = new QComboBox(parent);
        editor->setEditable(!column->isPickListOnly());
        editor->addItems(column->pickItems());
        return editor;
    }
    case TreeListColumn::Kind::Check:
        return nullptr;
    case TreeListColumn::Kind::Text:
        break;
    }
    // Only Text columns get this far, so only they receive the validator. It belongs to the line
    // edit and goes with it, and numberEditor() recognises the editor by it.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && column && column->isNumber())
        edit->setValidator(new NumberValidator(edit));
    return editor;
}

bool TreeListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const QStyle *style = view->style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, view);
        const QString text = shown.text;
        // The text's own margins, as the style draws them.
        const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // With a focus margin of 2 pixels, margins is 6, so a text area of 80 has room for 74: a
        // text 75 wide gets the tooltip, one of 74 does not.
        if (!text.isEmpty() && shown.fontMetrics.horizontalAdvance(text) > textRect.width() - margins) {
            QToolTip::showText(event->globalPos(), text, view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void TreeListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *edit = qobject_cast<TreeListButtonEdit *>(editor))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // An editable box takes any text. A list-only box can only select, and a text not among
        // its items gives index -1, nothing selected.
        if (combo->isEditable())
            combo->setCurrentText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    } else if (QLineEdit *number = numberEditor(editor))
        number->setText(m_grid->column(index.column())->shownText(text));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TreeListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<TreeListButtonEdit *>(editor))
        model->setData(index, edit->text());
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, combo->currentText());
    else if (QLineEdit *number = numberEditor(editor)) {
        // A number is kept plain; other text as typed, for correction.
        const NumberText::Reading reading = NumberText::read(number->text());
        const int decimals = m_grid->column(index.column())->decimals();
        switch (reading.kind) {
        case NumberText::Kind::Number: model->setData(index, NumberText::format(reading.value, decimals)); break;
        case NumberText::Kind::Empty: model->setData(index, QString()); break;
        case NumberText::Kind::Invalid: model->setData(index, number->text()); break;
        }
    } else
        QStyledItemDelegate::setModelData(editor, model, index);
}

QLineEdit *TreeListDelegate::numberEditor(QObject *object) const
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    // Null for the other editors: neither a combo box nor a button editor is a QLineEdit, and a
    // text column's line edit lacks the validator.
    return edit && qobject_cast<const NumberValidator *>(edit->validator()) ? edit : nullptr;
}

bool TreeListDelegate::eventFilter(QObject *object, QEvent *event)
{
    QLineEdit *number = numberEditor(object);
    if (!number)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape is not among these keys, so it reaches the base filter and the edit can still be
        // abandoned.
        const bool leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (leaves && !isNumberText(number->text())) {
            refuse(number);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Passed on, this focus loss would make the base filter commit and close the editor that
        // refuse() is about to focus again.
        if (m_refusing)
            return true; // the message took the focus; the editor stays
        if (!isNumberText(number->text())) {
            // Qt's delegate would drop a text its validator does not accept.
            emit commitData(number);
            // Must follow commitData, since the view reads the text out of the editor while it is
            // still open. NoHint closes it without moving on to another cell.
            emit closeEditor(number, NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void TreeListDelegate::refuse(QLineEdit *editor)
{
    const QModelIndex index = m_grid->currentIndex();
    const TreeListColumn *column = m_grid->column(index.column());
    // Set only around the message, so that focus losses during the call are ignored and later ones
    // are handled as usual.
    m_refusing = true;
    // Rows count from 0 in the model but from 1 for the user: index 4 is named as row 5.
    DialogService::information(
        NumberText::cellRefusal(index.row() + 1, column ? column->caption() : QString(), editor->text()), m_grid);
    m_refusing = false;
    editor->setFocus();
}

} // namespace Vel
