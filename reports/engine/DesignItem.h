#pragma once

#include "ReportObject.h"
#include "ReportsExport.h"

#include <QGraphicsRectItem>

namespace Rpt {

class DesignScene;

// One object on the designer's page: dragged to move, dragged at its
// lower right corner to resize, both on the millimetre grid.
class VELMORA_REPORTS_EXPORT DesignItem : public QGraphicsRectItem
{
public:
    DesignItem(const ReportObject &object, int band, int index, double bandTop);

    int band() const { return m_band; }
    int index() const { return m_index; }
    // The item's rectangle on the page, in millimetres.
    QRectF pageRectMm() const;

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool inResizeCorner(QPointF pos) const;
    QString caption() const;

    ReportObject m_object;
    int m_band;
    int m_index;
    bool m_resizing = false;
};

} // namespace Rpt
