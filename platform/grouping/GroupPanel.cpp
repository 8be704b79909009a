/*
 * Shows the grouped columns of the view's GroupingModel as a row of labels and turns drops, drags
 * and menu choices into calls of that model. It keeps no grouping of its own: groupBy() and
 * ungroup() change the model, whose signals then make rebuild() create the boxes anew. setView()
 * has to come first, as rebuild() reads the view. A box carries its source column as a property,
 * which the drag and the menu read back.
 */
#include "GroupPanel.h"

#include "GroupingModel.h"
#include "GroupingView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace Vel {

namespace {

const char *const columnProperty = "groupColumn";

} // namespace

GroupPanel::GroupPanel(QWidget *parent)
    : QFrame(parent)
    , m_hint(new QLabel(QStringLiteral("拖动列标题到此处，按该列分组"), this))
{
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(34);
    m_hint->setStyleSheet(QStringLiteral("color: gray;"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);
    // Hint and stretch stay behind the boxes, which rebuild() inserts from index 0 on.
    layout->addWidget(m_hint);
    layout->addStretch();
}

void GroupPanel::setView(GroupingView *view)
{
    m_view = view;
    connect(view->groupingModel(), &GroupingModel::groupingChanged, this, &GroupPanel::rebuild);
    // Box captions come from the header, and a reset may drop grouped columns the source no longer
    // has without groupingChanged, so both signals redraw the boxes too.
    connect(view->groupingModel(), &QAbstractItemModel::headerDataChanged, this, &GroupPanel::rebuild);
    connect(view->groupingModel(), &QAbstractItemModel::modelReset, this, &GroupPanel::rebuild);
    rebuild();
}

void GroupPanel::rebuild()
{
    // A box may be the one being dragged: it goes once its events are done.
    for (QLabel *old : std::as_const(m_boxes)) {
        old->hide();
        old->deleteLater();
    }
    m_boxes.clear();
    const GroupingModel *model = m_view->groupingModel();
    auto *box = static_cast<QHBoxLayout *>(layout());
    const QList<int> columns = model->groupColumns();
    for (int i = 0; i < columns.size(); ++i) {
        auto *label = new QLabel(model->headerData(columns.at(i), Qt::Horizontal).toString(), this);
        label->setProperty(columnProperty, columns.at(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->setMargin(3);
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        label->installEventFilter(this);
        connect(label, &QWidget::customContextMenuRequested, this, [this, label](const QPoint &pos) {
            QMenu menu(this);
            const int column = columnOf(label);
            menu.addAction(QStringLiteral("取消分组"), this,
                           [this, column] { m_view->groupingModel()->ungroup(column); });
            menu.exec(label->mapToGlobal(pos));
        });
        // The old boxes, though hidden, stay in the layout until they are deleted; inserting at i
        // puts the new ones in front of them in nesting order.
        box->insertWidget(i, label);
        m_boxes << label;
    }
    m_hint->setVisible(columns.isEmpty());
}

int GroupPanel::columnOf(QObject *box) const
{
    return box->property(columnProperty).toInt();
}

// The place among the boxes that a drop at x takes.
int GroupPanel::dropPlace(int x) const
{
    // With box centres at 30, 90 and 150, a drop at x = 100 gives 2. A box being moved is counted
    // as well; groupBy() corrects for that.
    int place = 0;
    for (const QLabel *box : m_boxes) {
        if (box->geometry().center().x() < x)
            ++place;
    }
    return place;
}

void GroupPanel::dragEnterEvent(QDragEnterEvent *event)
{
    if (GroupingView::draggedColumn(event->mimeData(), false) >= 0
        || GroupingView::draggedColumn(event->mimeData(), true) >= 0)
        event->acceptProposedAction();
}

void GroupPanel::dragMoveEvent(QDragMoveEvent *event)
{
    // Qt sends moves only after dragEnterEvent() accepted the drag, so the data is not checked
    // again.
    event->acceptProposedAction();
}

void GroupPanel::dropEvent(QDropEvent *event)
{
    int column = GroupingView::draggedColumn(event->mimeData(), false);
    if (column < 0)
        column = GroupingView::draggedColumn(event->mimeData(), true);
    if (column < 0 || !m_view)
        return;
    event->acceptProposedAction();
    m_view->groupingModel()->groupBy(column, dropPlace(event->position().toPoint().x()));
}

bool GroupPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLabel *>(watched);
    if (!box || !m_boxes.contains(box))
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        auto *e = static_cast<QMouseEvent *>(event);
        // Both positions are relative to the same box; shorter movements remain a plain click.
        if ((e->buttons() & Qt::LeftButton)
            && (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            auto *drag = new QDrag(this);
            drag->setMimeData(GroupingView::columnMime(columnOf(box), true));
            drag->setPixmap(box->grab());
            // Blocks until the drop, which may already have made rebuild() retire this box; its
            // deferred deletion keeps it alive until the filter has returned.
            drag->exec(Qt::MoveAction);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace Vel
