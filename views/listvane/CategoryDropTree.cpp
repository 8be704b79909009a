/*
 * Lets a record row dragged from the window's own grid be dropped on a category node. Enter, move
 * and drop events ask the same test, accepts(), and a usable drop goes out as the recordDropped
 * signal; the tree changes nothing itself.
 */
#include "CategoryDropTree.h"

#include "ListGridModel.h"

#include <QDropEvent>

CategoryDropTree::CategoryDropTree(QWidget *parent)
    : CategoryTree(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
}

bool CategoryDropTree::accepts(const QMimeData *data) const
{
    return !isFlat() && !ListGridModel::recordIdOf(data, m_dragToken).isEmpty();
}

void CategoryDropTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryDropTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryDropTree::dropEvent(QDropEvent *event)
{
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    // A drop on empty space or on a level 0 node is accepted but signals nothing.
    if (node && level(node) > 0)
        emit recordDropped(node, ListGridModel::recordIdOf(event->mimeData(), m_dragToken));
}
