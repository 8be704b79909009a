#pragma once

#include <QStyledItemDelegate>

namespace Vel {

class TreeList;

// Picks the in-place editor by the column's kind: a line edit, a line edit
// with an ellipsis button, or a drop-down of the column's pick items. Check
// columns have no editor; the base delegate toggles them.
class TreeListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TreeListDelegate(TreeList *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TreeList *m_grid;
};

} // namespace Vel
