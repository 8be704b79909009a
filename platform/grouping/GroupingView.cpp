/*
 * Shows a GroupingModel it owns as a tree and lets header sections travel to and from a group
 * panel by drag and drop. Grouping changes go to the model, whose reset comes back through
 * regrouped() to span, expand and widen what is shown. An event filter on the header's viewport
 * follows the mouse and turns a press that leaves the header row up or down into a drag carrying
 * the column number. Two MIME types tell a column coming from the header from one coming from the
 * panel, and a panel column dropped on the header is ungrouped.
 */
#include "GroupingView.h"

#include "GroupingModel.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace Vel {

namespace {

const QString headerMime = QStringLiteral("application/x-velmora-header-column");
const QString panelMime = QStringLiteral("application/x-velmora-grouped-column");

} // namespace

GroupingView::GroupingView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new GroupingModel(this))
{
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setModel(m_model);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    // Has to come before setSortingEnabled(true), which sorts at once by the indicator's section:
    // -1 keeps the source's order.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, &GroupingView::headerMenu);
    header()->viewport()->installEventFilter(this);
    header()->viewport()->setAcceptDrops(true);
    // Connected after setModel(), so the view's own reset, which forgets expanded and spanned
    // rows, has run before regrouped() sets them again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &GroupingView::regrouped);
}

void GroupingView::setSourceModel(QAbstractItemModel *source)
{
    m_model->setSourceModel(source);
}

void GroupingView::regrouped()
{
    const bool grouped = !m_model->groupColumns().isEmpty();
    setRootIsDecorated(grouped);
    if (grouped) {
        spanGroups({});
        expandAll();
        // The tree's column is indented by level: it widens to keep its
        // texts whole.
        const int tree = treePosition() >= 0 ? treePosition() : header()->logicalIndex(0);
        // treePosition() is -1 unless one was set, and the tree then sits in the section shown
        // first. The width only grows, so a column the user made wider keeps its width.
        if (tree >= 0)
            header()->resizeSection(tree, qMax(header()->sectionSize(tree), sizeHintForColumn(tree)));
    }
}

// Walks the groups below parent, depth first. A level of data rows ends at its first row, so the
// cost follows the number of groups rather than of rows.
void GroupingView::spanGroups(const QModelIndex &parent)
{
    const int rows = m_model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        if (m_model->rowKind(index) != GroupingModel::RowKind::Group)
            return; // subgroups come first
        setFirstColumnSpanned(row, parent, true);
        spanGroups(index);
    }
}

void GroupingView::headerMenu(const QPoint &pos)
{
    const int column = header()->logicalIndexAt(pos);
    if (column < 0)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("按此列分组"), this, [this, column] { m_model->groupBy(column); });
    menu.exec(header()->mapToGlobal(pos));
}

QMimeData *GroupingView::columnMime(int column, bool fromPanel)
{
    auto *mime = new QMimeData;
    mime->setData(fromPanel ? panelMime : headerMime, QByteArray::number(column));
    return mime;
}

int GroupingView::draggedColumn(const QMimeData *mime, bool fromPanel)
{
    const QString type = fromPanel ? panelMime : headerMime;
    // A drag from the other side carries the other type and gives -1, as does data that is not a
    // number.
    if (!mime || !mime->hasFormat(type))
        return -1;
    bool ok = false;
    const int column = mime->data(type).toInt(&ok);
    return ok ? column : -1;
}

// A header dragged up or down out of the header row leaves it for the group
// panel: the header's own move of the section is undone first.
void GroupingView::dragOutOfHeader()
{
    QWidget *viewport = header()->viewport();
    const int column = m_pressedSection;
    // Cleared before the events below are sent, because they pass through eventFilter() too.
    m_pressedSection = -1;
    const QPoint global = viewport->mapToGlobal(m_pressPos);
    // The header takes the release for a click on the section: it must not
    // sort by the column that leaves.
    {
        const int sortSection = header()->sortIndicatorSection();
        const Qt::SortOrder sortOrder = header()->sortIndicatorOrder();
        // Keeps the click that the header sees in the release from reaching the view as a sort.
        // The header still flips its indicator, which is why section and order are saved above and
        // put back below.
        const QSignalBlocker quiet(header());
        QMouseEvent back(QEvent::MouseMove, m_pressPos, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &back);
        QMouseEvent release(QEvent::MouseButtonRelease, m_pressPos, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
        header()->setSortIndicator(sortSection, sortOrder);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(columnMime(column, false));
    drag->setPixmap(viewport->grab(QRect(header()->sectionViewportPosition(column), 0,
                                         header()->sectionSize(column), viewport->height())));
    drag->exec(Qt::MoveAction);
}

bool GroupingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != header()->viewport())
        return QTreeView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Any other button, or a press beyond the last section, leaves -1, and no drag can start
        // from it.
        m_pressedSection = e->button() == Qt::LeftButton ? header()->logicalIndexAt(e->position().toPoint()) : -1;
        m_pressPos = e->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        const int y = e->position().toPoint().y();
        const int margin = QApplication::startDragDistance();
        // With a drag distance of 10 and a header 24 pixels high, the drag starts above y = -10 or
        // below y = 34. Moves within that band stay with the header, which reorders its sections
        // by them.
        if (m_pressedSection >= 0 && (e->buttons() & Qt::LeftButton)
            && (y < -margin || y > header()->viewport()->height() + margin)) {
            dragOutOfHeader();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressedSection = -1;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(event);
        if (draggedColumn(e->mimeData(), true) >= 0) {
            e->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const int column = draggedColumn(e->mimeData(), true);
        if (column >= 0) {
            e->acceptProposedAction();
            m_model->ungroup(column);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QTreeView::eventFilter(watched, event);
}

} // namespace Vel
