/*
 * Stacks a caption button over a list of icons and reports a clicked item by its row, which is
 * also the index the item accessors take. The button and the list hold the caption and the items
 * themselves, so no second copy has to be kept in step.
 */
#include "SideBar.h"

#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vel {

SideBar::SideBar(QWidget *parent)
    : QWidget(parent)
    , m_group(new QPushButton(this))
    , m_items(new QListWidget(this))
{
    m_group->setFocusPolicy(Qt::NoFocus);
    m_group->setObjectName(QStringLiteral("sideBarGroup"));

    m_items->setObjectName(QStringLiteral("sideBarItems"));
    m_items->setViewMode(QListView::IconMode);
    // Icon mode by default flows left to right, wraps and lets items be moved; this and the next
    // two settings make it one fixed column.
    m_items->setFlow(QListView::TopToBottom);
    m_items->setWrapping(false);
    m_items->setMovement(QListView::Static);
    m_items->setResizeMode(QListView::Adjust);
    m_items->setIconSize(QSize(32, 32));
    m_items->setWordWrap(true);
    m_items->setFrameShape(QFrame::NoFrame);
    m_items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_items->setStyleSheet(QStringLiteral("QListWidget { background: #5a6e8c; color: white; }"));
    connect(m_items, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit itemClicked(m_items->row(item)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_group);
    // The stretch factor gives the list all the height the button leaves.
    layout->addWidget(m_items, 1);
}

SideBar::~SideBar() = default;

QString SideBar::groupCaption() const
{
    return m_group->text();
}

void SideBar::setGroupCaption(const QString &caption)
{
    m_group->setText(caption);
}

void SideBar::addItem(const QString &caption, const QIcon &icon)
{
    // Constructing the item with the list as parent appends it and makes the list its owner.
    auto *item = new QListWidgetItem(icon, caption, m_items);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // As wide as the bar, so the column of items stays centred.
    item->setSizeHint(QSize(m_items->width(), 72));
}

int SideBar::count() const
{
    return m_items->count();
}

QString SideBar::itemCaption(int index) const
{
    // item() returns null for an index out of range, which gives an empty caption.
    const QListWidgetItem *item = m_items->item(index);
    return item ? item->text() : QString();
}

QRect SideBar::itemRect(int index) const
{
    return m_items->visualItemRect(m_items->item(index));
}

QWidget *SideBar::itemView() const
{
    // The viewport, not the list itself, is the origin of the rectangles from itemRect.
    return m_items->viewport();
}

} // namespace Vel
