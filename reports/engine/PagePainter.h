#pragma once

#include "PreparedReport.h"
#include "ReportsExport.h"

#include <QLineF>
#include <QList>

class QPainter;

namespace Rpt {

// Draws laid-out pages on any paint device: the screen, a printer, a PDF,
// an image or an SVG. Millimetres become device pixels by the given scale;
// fonts follow the same scale, so every target shows the same page.
class VELMORA_REPORTS_EXPORT PagePainter
{
public:
    // Millimetres between a text and the left and right sides of its cell,
    // whether it is a word, a figure or a date: a frame never touches it.
    static constexpr double textPadding = 1.0;

    explicit PagePainter(const PreparedReport &report);

    // pixelsPerMm: device pixels per millimetre (zoom included); origin:
    // where the page's corner lands, in device pixels.
    void paint(QPainter *painter, int page, double pixelsPerMm, QPointF origin = {}) const;
    // The device pixels per millimetre at zoom 1 on the painter's device.
    static double devicePixelsPerMm(QPainter *painter);
    // An item's rectangle in device pixels.
    static QRectF deviceRect(const QRectF &mm, double pixelsPerMm, QPointF origin);
    // The lines as they are stroked: lines along one row or column that
    // touch or overlap become one (a table's rows share their edges).
    static QList<QLineF> joinedLines(const QList<QLineF> &lines);

private:
    class Strokes;
    class Fonts;
    void paintItem(QPainter *painter, const PageItem &item, double scale, QPointF origin, Fonts &fonts,
                   Strokes &strokes) const;

    const PreparedReport &m_report;
};

} // namespace Rpt
