#pragma once

#include <platform/core/PlatformExport.h>

#include <QFrame>
#include <QList>

class QLabel;

namespace Vel {

class GroupingView;

// The bar above a GroupingView that shows what its rows are grouped by, one
// box per grouped column, outermost first. A column header dropped here
// groups by that column at the place it is dropped; a box dragged along the
// bar changes the nesting, dragged back onto the header (or "取消分组" in
// its menu) it ungroups.
class VELMORA_PLATFORM_EXPORT GroupPanel : public QFrame
{
    Q_OBJECT

public:
    explicit GroupPanel(QWidget *parent = nullptr);

    void setView(GroupingView *view);
    // The boxes, in the panel's order.
    QList<QLabel *> boxes() const { return m_boxes; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    int dropPlace(int x) const;
    int columnOf(QObject *box) const;

    GroupingView *m_view = nullptr;
    QLabel *m_hint;
    QList<QLabel *> m_boxes;
    QPoint m_pressPos;
};

} // namespace Vel
