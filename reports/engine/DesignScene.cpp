/*
 * Lays out a report's bands from top to bottom as a page to edit, and finds the band or object at
 * a given place. build() throws away the old items and makes new ones from the template, keeping
 * the band areas that drawing, hit tests and drops read afterwards. Band places are kept in
 * millimetres and multiplied by the scale only for the scene. Changes by the user leave as
 * signals; the template is not touched here.
 */
#include "DesignScene.h"

#include "DesignItem.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPainter>

#include <cmath>

namespace Rpt {

namespace {
constexpr double k = DesignScene::pixelsPerMm;
constexpr double bandGap = 5; // mm between bands, holding the band's caption
}

DesignScene::DesignScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

double DesignScene::snap(double mm)
{
    // Goes to the nearest grid line: 10.6 mm becomes 11.
    return std::round(mm / gridMm) * gridMm;
}

void DesignScene::build(const ReportTemplate &report)
{
    // Deletes the items, so a pointer from item() and the selection do not outlive a build.
    clear();
    m_bands.clear();
    m_width = report.page.printableRect().width();
    double y = 0;
    for (int b = 0; b < report.bands.size(); ++b) {
        const ReportBand &band = report.bands.at(b);
        // The gap comes before each band. Bands 20 and 10 mm high get their tops at 5 and 30 mm,
        // and the scene ends at 45 mm, one more gap below the last.
        y += bandGap;
        QString caption = ReportBand::typeCaption(band.type);
        if (!band.dataSet.isEmpty())
            caption += QStringLiteral("：") + band.dataSet;
        if (!band.group.isEmpty())
            caption += QStringLiteral("（") + band.group + QStringLiteral("）");
        m_bands.append({y, band.height, caption});
        for (int o = 0; o < band.objects.size(); ++o)
            addItem(new DesignItem(band.objects.at(o), b, o, y));
        y += band.height;
    }
    setSceneRect(QRectF(-2 * k, 0, (m_width + 4) * k, (y + bandGap) * k));
}

double DesignScene::bandTop(int band) const
{
    // An unknown band number gives 0, since value() returns an empty area.
    return m_bands.value(band).top;
}

int DesignScene::bandAt(QPointF scenePos, double *top) const
{
    const double y = scenePos.y() / k;
    for (int b = 0; b < m_bands.size(); ++b)
        if (y >= m_bands[b].top - bandGap && y < m_bands[b].top + m_bands[b].height) {
            if (top)
                *top = m_bands[b].top;
            return b;
        }
    return -1;
}

DesignItem *DesignScene::item(int band, int object) const
{
    for (QGraphicsItem *i : items())
        if (auto *d = dynamic_cast<DesignItem *>(i); d && d->band() == band && d->index() == object)
            return d;
    return nullptr;
}

void DesignScene::select(int band, int object)
{
    clearSelection();
    // Selecting the item makes it emit selectionMoved, just as a click does. An unknown object
    // leaves nothing selected.
    if (DesignItem *d = item(band, object))
        d->setSelected(true);
}

void DesignScene::drawBackground(QPainter *painter, const QRectF &)
{
    painter->fillRect(sceneRect(), QColor(235, 235, 235));
    for (const BandArea &b : m_bands) {
        const QRectF area(0, b.top * k, m_width * k, b.height * k);
        painter->fillRect(area, Qt::white);
        painter->setPen(QColor(215, 215, 215));
        // The lines are 5 mm apart, wider than the 1 mm grid that items snap to.
        for (double x = 0; x <= m_width; x += 5)
            painter->drawLine(QPointF(x * k, area.top()), QPointF(x * k, area.bottom()));
        for (double y = 0; y <= b.height; y += 5)
            painter->drawLine(QPointF(0, area.top() + y * k), QPointF(area.right(), area.top() + y * k));
        painter->setPen(QColor(90, 90, 140));
        painter->drawRect(area);
        QFont font = painter->font();
        // 60 % of the gap's 20 px, a text 12 px high.
        font.setPixelSize(int(bandGap * k * 0.6));
        painter->setFont(font);
        painter->drawText(QRectF(0, (b.top - bandGap) * k, m_width * k, bandGap * k), Qt::AlignLeft | Qt::AlignVCenter,
                          b.caption);
    }
}

void DesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    event->setAccepted(event->mimeData()->hasText());
}

void DesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    // Checked on each move, so the cursor shows a refusal outside the bands.
    event->setAccepted(event->mimeData()->hasText() && bandAt(event->scenePos()) >= 0);
}

void DesignScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    if (!event->mimeData()->hasText() || bandAt(event->scenePos()) < 0)
        return;
    event->acceptProposedAction();
    // The point is passed in page millimetres and not yet snapped; the receiver has to find the
    // band and place the field.
    emit fieldDropped(event->scenePos() / k, event->mimeData()->text());
}

} // namespace Rpt
