/*
 * Creates the in-place editor that fits a grid column and carries the cell's text into it and
 * back. createEditor() chooses by the column's kind; setEditorData() and setModelData() recognise
 * the result by its widget type, so a new kind of editor needs a branch in each of them or falls
 * to the base class.
 */
#include "TreeListDelegate.h"

#include "TreeList.h"
#include "TreeListButtonEdit.h"

#include <QComboBox>

namespace Vel {

TreeListDelegate::TreeListDelegate(TreeList *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget *TreeListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const TreeListColumn *column = m_grid->column(index.column());
    // An index without a column is treated as plain text, so column is not null in the other
    // cases.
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
        // A column not limited to its pick items also lets the user type other text.
        editor->setEditable(!column->isPickListOnly());
        editor->addItems(column->pickItems());
        return editor;
    }
    case TreeListColumn::Kind::Check:
        return nullptr;
    case TreeListColumn::Kind::Text:
        break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TreeListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *edit = qobject_cast<TreeListButtonEdit *>(editor))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // An editable box can show text missing from its list. A fixed one can only select an
        // entry, and findText() gives -1 when there is none.
        if (combo->isEditable())
            combo->setCurrentText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    } else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TreeListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<TreeListButtonEdit *>(editor))
        model->setData(index, edit->text());
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, combo->currentText());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace Vel
