#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

namespace Vel {

class TreeList;

// Picks the in-place editor by the column's kind: a line edit, a line edit
// with an ellipsis button, or a drop-down of the column's pick items. Check
// columns have no editor; the base delegate toggles them. A number column's
// line edit takes numbers only: Enter or Tab on a text that is no number
// names the row and column and keeps the editor open; leaving the cell
// otherwise keeps the text in it, for the save to refuse.
class TreeListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TreeListDelegate(TreeList *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // A cell too narrow for its text shows the whole text as its tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QLineEdit *numberEditor(QObject *object) const;
    void refuse(QLineEdit *editor);

    TreeList *m_grid;
    bool m_refusing = false;
};

} // namespace Vel
