#pragma once

#include <reports/engine/PagePainter.h>
#include <reports/engine/ReportObject.h>

#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <map>

namespace Bench {

// A page's frame sides and lines as the report's painter strokes them: one
// pen per width, the sides joined where they meet. A raw baseline joins
// them once, before any round, and draws them with one call per pen.
class RawStrokes
{
public:
    void addFrame(const QRectF &r, int frame, double width)
    {
        if (frame & Rpt::ReportObject::Left)
            addLine({r.topLeft(), r.bottomLeft()}, width);
        if (frame & Rpt::ReportObject::Top)
            addLine({r.topLeft(), r.topRight()}, width);
        if (frame & Rpt::ReportObject::Right)
            addLine({r.topRight(), r.bottomRight()}, width);
        if (frame & Rpt::ReportObject::Bottom)
            addLine({r.bottomLeft(), r.bottomRight()}, width);
    }

    void addLine(const QLineF &line, double width) { m_lines[width].append(line); }

    void join()
    {
        for (auto &[width, lines] : m_lines)
            lines = Rpt::PagePainter::joinedLines(lines);
    }

    void draw(QPainter &p) const
    {
        for (const auto &[width, lines] : m_lines) {
            QPen pen(Qt::black, width);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            p.drawLines(lines);
        }
    }

private:
    std::map<double, QList<QLineF>> m_lines;
};

} // namespace Bench
