#pragma once

#include "ReportTemplate.h"
#include "ReportsExport.h"

#include <QGraphicsScene>

namespace Rpt {

class DesignItem;

// The page of the designer: the bands stacked as they print, each with its
// objects, on a millimetre grid. Reports moves, resizes and dropped fields;
// the designer changes the template and builds the scene again.
class VELMORA_REPORTS_EXPORT DesignScene : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr double pixelsPerMm = 4;
    static constexpr double gridMm = 1;

    explicit DesignScene(QObject *parent = nullptr);

    void build(const ReportTemplate &report);
    // The band under a point of the scene, or -1; bandTop gets its top (mm).
    int bandAt(QPointF scenePos, double *bandTop = nullptr) const;
    double bandTop(int band) const;
    DesignItem *item(int band, int object) const;
    void select(int band, int object);
    static double snap(double mm);

signals:
    void objectGeometryChanged(int band, int object, const QRectF &pageRectMm);
    void fieldDropped(const QPointF &pageMm, const QString &reference);
    void selectionMoved(int band, int object);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;

private:
    struct BandArea
    {
        double top;
        double height;
        QString caption;
    };
    QList<BandArea> m_bands;
    double m_width = 190;
};

} // namespace Rpt
