#pragma once

#include <reports/engine/ReportObject.h>

#include <QPainter>
#include <QRectF>

namespace Bench {

// A report object's frame sides drawn one line each, as a raw baseline
// draws them.
inline void drawFrame(QPainter &p, const QRectF &r, int frame)
{
    if (frame & Rpt::ReportObject::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & Rpt::ReportObject::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame & Rpt::ReportObject::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (frame & Rpt::ReportObject::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace Bench
