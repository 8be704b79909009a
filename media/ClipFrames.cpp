/*
 * Computes single animation frames with QPainter on a black canvas. Each picture depends on
 * nothing but the frame number, the frame count and the size, so frames may be drawn in any order.
 * The frame number becomes a position in the loop, an angle for globe and a place from left to
 * right for emblem, and the other measures scale with the picture.
 */
#include "ClipFrames.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace ClipFrames {

namespace {

constexpr double pi = 3.14159265358979323846;

QImage blackCanvas(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

QImage globe(int frame, int frameCount, QSize size)
{
    QImage image = blackCanvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Frame 9 of 36 is a quarter turn. Frame 36 would equal frame 0, so a clip of frames 0 to 35
    // loops without showing a picture twice. frameCount must not be zero.
    const double phase = 2 * pi * frame / frameCount;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double radius = size.height() * 0.36;

    // The bright centre lies up and left of the middle, which makes the flat disc look like a lit
    // ball.
    QRadialGradient sea(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    sea.setColorAt(0, QColor(90, 170, 255));
    sea.setColorAt(1, QColor(10, 50, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(centre, radius, radius);

    // Meridians turn with the globe: each is an ellipse whose width follows
    // the cosine of its longitude.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 230, 255, 170), 1));
    // Six ellipses 30 degrees apart show twelve meridians, since each ellipse draws both of its
    // sides. At 90 degrees the cosine is 0 and the ellipse shrinks to an upright line.
    for (int m = 0; m < 6; ++m) {
        const double longitude = phase + m * pi / 6;
        p.drawEllipse(centre, radius * std::abs(std::cos(longitude)), radius);
    }
    for (double latitude : {-0.5, 0.0, 0.5}) {
        const double y = centre.y() + radius * latitude;
        // Half the chord of the circle at that height, so the line ends on the outline: at 0.5 it
        // is 0.87 of the radius.
        const double half = radius * std::sqrt(1 - latitude * latitude);
        p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
    }

    // The ship on an orbit tilted round the globe; behind the globe it is
    // hidden.
    const double orbitX = radius * 1.35;
    const double orbitY = radius * 0.45;
    const QPointF ship(centre.x() + orbitX * std::cos(phase), centre.y() + orbitY * std::sin(phase));
    // y grows downwards, so a positive sine is the near, lower half of the orbit. On the far half
    // the ship shows only while it is beside the disc, that is while 1.35 times the cosine exceeds
    // 1 in size.
    const bool inFront = std::sin(phase) > 0 || std::abs(ship.x() - centre.x()) > radius;
    if (inFront) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 200, 40));
        QPainterPath hull;
        hull.moveTo(ship + QPointF(-5, -1));
        hull.lineTo(ship + QPointF(5, -1));
        hull.lineTo(ship + QPointF(3, 2));
        hull.lineTo(ship + QPointF(-3, 2));
        hull.closeSubpath();
        p.drawPath(hull);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(ship + QPointF(-1, -5), QSizeF(2, 4)));
    }
    return image;
}

QImage emblem(int frame, int frameCount, QSize size)
{
    QImage image = blackCanvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // "W/7" as strokes in a box of 10 x 6 units.
    const double unit = std::min(size.width() / 12.0, size.height() / 7.5);
    const QPointF origin((size.width() - 10 * unit) / 2, (size.height() - 6 * unit) / 2);
    auto at = [&](double x, double y) { return origin + QPointF(x * unit, y * unit); };
    QPainterPath mark;
    mark.moveTo(at(0, 0));
    mark.lineTo(at(1, 6));
    mark.lineTo(at(2, 2));
    mark.lineTo(at(3, 6));
    mark.lineTo(at(4, 0));
    mark.moveTo(at(4.8, 6));
    mark.lineTo(at(6.2, 0));
    mark.moveTo(at(7, 0));
    mark.lineTo(at(10, 0));
    mark.lineTo(at(8, 6));

    // A band of light runs from left to right once per loop.
    const double sweep = -0.3 + 1.6 * frame / frameCount;
    QLinearGradient light(0, 0, size.width(), 0);
    // Gradient positions must lie between 0 and 1, while sweep runs from -0.3 to just under 1.3 to
    // let the band start and end outside the picture.
    const auto stop = [](double x) { return std::clamp(x, 0.0, 1.0); };
    light.setColorAt(0, QColor(40, 110, 200));
    light.setColorAt(stop(sweep - 0.15), QColor(40, 110, 200));
    light.setColorAt(stop(sweep), QColor(255, 255, 255));
    light.setColorAt(stop(sweep + 0.15), QColor(40, 110, 200));
    // Set last on purpose: a colour at an existing position replaces the old one, so a band that
    // has left on the right and is clamped to 1 leaves no white there.
    light.setColorAt(1, QColor(40, 110, 200));

    p.setPen(QPen(QBrush(light), unit * 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);
    return image;
}

} // namespace ClipFrames
