#pragma once

#include <framework/grids/CategoryTree.h>

#include <QByteArray>

// The list window's category tree, which takes a record row dragged from
// the window's own grid (the drag carries that window's token). The flat
// category table takes no drops.
class CategoryDropTree : public CategoryTree
{
    Q_OBJECT

public:
    explicit CategoryDropTree(QWidget *parent = nullptr);

    void setDragToken(const QByteArray &token) { m_dragToken = token; }

signals:
    void recordDropped(QTreeWidgetItem *node, const QString &recordId);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool accepts(const QMimeData *data) const;

    QByteArray m_dragToken;
};
