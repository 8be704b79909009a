/*
 * Draws one report object on the designer's page and turns mouse drags into moves and resizes on
 * the grid. The item works in scene pixels and converts to millimetres by the scene's scale. A
 * press decides between moving and resizing, the moves change only the item, and the release
 * reports the new rectangle through the scene's signal. The item's copy of the object is not
 * changed by a drag.
 */
#include "DesignItem.h"

#include "DesignScene.h"
#include "PreparedReport.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace Rpt {

namespace {
constexpr double k = DesignScene::pixelsPerMm;
constexpr double corner = 6; // px of the resize corner
}

// The rectangle starts at the item's origin and the place on the page is held by pos() alone, so a
// move leaves rect() as it is and a resize leaves pos(). bandTop is in millimetres, like the
// object's rectangle.
DesignItem::DesignItem(const ReportObject &object, int band, int index, double bandTop)
    : QGraphicsRectItem(QRectF(QPointF(0, 0), object.rect.size() * k))
    , m_object(object)
    , m_band(band)
    , m_index(index)
{
    // Set before ItemSendsGeometryChanges is on, so itemChange does not snap it: an object stored
    // off the grid is shown where it really is.
    setPos(QPointF(object.rect.x(), bandTop + object.rect.y()) * k);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(1);
}

// The top counts from the top of the scene, not of the band. A position of (40, 60) px and a size
// of 80 x 20 px give 10, 15, 20 and 5 mm.
QRectF DesignItem::pageRectMm() const
{
    return QRectF(pos() / k, rect().size() / k);
}

QString DesignItem::caption() const
{
    switch (m_object.type) {
    case ReportObject::Type::ChineseMoney:
        return QStringLiteral("大写金额：") + m_object.text;
    case ReportObject::Type::CheckBox:
        return QStringLiteral("☑ ") + m_object.text;
    case ReportObject::Type::Chart:
        return QStringLiteral("图表：") + m_object.text;
    case ReportObject::Type::Picture:
        return m_object.text.isEmpty() ? QStringLiteral("图片") : QStringLiteral("图片：") + m_object.text;
    case ReportObject::Type::RichText:
        return QStringLiteral("富文本：") + m_object.text;
    default:
        return m_object.text;
    }
}

void DesignItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = rect();
    // A pen of width 0 is cosmetic: one pixel wide at any zoom.
    painter->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
    painter->setBrush(m_object.type == ReportObject::Type::Frame ? Qt::NoBrush : QBrush(QColor(255, 255, 240)));
    painter->drawRect(r);
    // The width is in millimetres, but at least one pixel is drawn: 0.2 mm would be 0.8 px and
    // becomes 1, 0.5 mm gives 2.
    painter->setPen(QPen(Qt::black, qMax(1.0, m_object.frameWidth * k)));
    if (m_object.type == ReportObject::Type::Line) {
        painter->drawLine(r.topLeft(), r.bottomRight());
    } else if (m_object.type == ReportObject::Type::Frame) {
        painter->drawRect(r);
    } else {
        if (m_object.frame & ReportObject::Left) painter->drawLine(r.topLeft(), r.bottomLeft());
        if (m_object.frame & ReportObject::Top) painter->drawLine(r.topLeft(), r.topRight());
        if (m_object.frame & ReportObject::Right) painter->drawLine(r.topRight(), r.bottomRight());
        if (m_object.frame & ReportObject::Bottom) painter->drawLine(r.bottomLeft(), r.bottomRight());
        QFont font(m_object.fontFamily.isEmpty() ? TextStyle::defaultFamily() : m_object.fontFamily);
        // Points to millimetres to pixels: 12 pt is 4.23 mm, drawn 17 px high. Below 6 px the text
        // could not be read.
        font.setPixelSize(qMax(6, qRound(m_object.fontSize / 72 * 25.4 * k)));
        font.setBold(m_object.bold);
        font.setItalic(m_object.italic);
        painter->setFont(font);
        painter->drawText(r.adjusted(2, 0, -2, 0), m_object.alignment | (m_object.wordWrap ? Qt::TextWordWrap : 0),
                          caption());
    }
    // Drawn last, so that the object's own lines do not cover the selection mark and the resize
    // corner.
    if (isSelected()) {
        painter->setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        painter->fillRect(QRectF(r.bottomRight() - QPointF(corner, corner), QSizeF(corner, corner)), QColor(0, 90, 200));
    }
}

QVariant DesignItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The returned value replaces the proposed position, so a drag jumps from one grid point to
    // the next and stops at the left and top edges. An x of 41 px is 10.25 mm, snaps to 10 and
    // comes back as 40 px.
    if (change == ItemPositionChange) {
        const QPointF p = value.toPointF() / k;
        return QPointF(qMax(0.0, DesignScene::snap(p.x())), qMax(0.0, DesignScene::snap(p.y()))) * k;
    }
    if (change == ItemSelectedHasChanged && value.toBool())
        if (auto *s = qobject_cast<DesignScene *>(scene()))
            emit s->selectionMoved(m_band, m_index);
    return QGraphicsRectItem::itemChange(change, value);
}

bool DesignItem::inResizeCorner(QPointF pos) const
{
    const QRectF r = rect();
    return pos.x() >= r.right() - corner && pos.y() >= r.bottom() - corner;
}

void DesignItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(inResizeCorner(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void DesignItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Decided once per press, so the drag goes on as a resize even when the pointer leaves the
    // corner.
    m_resizing = event->button() == Qt::LeftButton && inResizeCorner(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class would move the item, so it gets the event only when no resize is going on.
    if (!m_resizing) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    // event->pos() counts from the item's top left corner, so it is the new size itself; one grid
    // step is the least.
    const double w = qMax(DesignScene::gridMm, DesignScene::snap(event->pos().x() / k));
    const double h = qMax(DesignScene::gridMm, DesignScene::snap(event->pos().y() / k));
    prepareGeometryChange();
    setRect(QRectF(0, 0, w * k, h * k));
}

void DesignItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
    m_resizing = false;
    // The rectangle is copied and the flag cleared before the signal, because a receiver that
    // builds the scene again deletes this item. The signal also follows a plain click that moved
    // nothing.
    const QRectF now = pageRectMm();
    if (auto *s = qobject_cast<DesignScene *>(scene()))
        emit s->objectGeometryChanged(m_band, m_index, now);
}

} // namespace Rpt
