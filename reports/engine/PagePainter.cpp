#include "PagePainter.h"

#include "ReportObject.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

namespace Rpt {

namespace {

constexpr double textPadding = 0.6; // mm inside a frame

QChart *makeChart(const QByteArray &data)
{
    const QJsonObject o = QJsonDocument::fromJson(data).object();
    const QJsonArray labels = o.value(u"labels").toArray();
    const QJsonArray values = o.value(u"values").toArray();
    auto *chart = new QChart;
    chart->legend()->setVisible(false);
    chart->setBackgroundVisible(false);
    switch (ReportObject::ChartKind(o.value(u"kind").toInt())) {
    case ReportObject::ChartKind::Pie: {
        auto *series = new QPieSeries;
        for (int i = 0; i < values.size(); ++i)
            series->append(labels.at(i).toString(), values.at(i).toDouble())->setLabelVisible(true);
        chart->addSeries(series);
        break;
    }
    case ReportObject::ChartKind::Line: {
        auto *series = new QLineSeries;
        for (int i = 0; i < values.size(); ++i)
            series->append(i, values.at(i).toDouble());
        chart->addSeries(series);
        chart->createDefaultAxes();
        break;
    }
    case ReportObject::ChartKind::Bar: {
        auto *set = new QBarSet(QString());
        QStringList categories;
        for (int i = 0; i < values.size(); ++i) {
            *set << values.at(i).toDouble();
            categories << labels.at(i).toString();
        }
        auto *series = new QBarSeries;
        series->append(set);
        chart->addSeries(series);
        auto *axisX = new QBarCategoryAxis;
        axisX->append(categories);
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        auto *axisY = new QValueAxis;
        chart->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisY);
        break;
    }
    }
    return chart;
}

} // namespace

PagePainter::PagePainter(const PreparedReport &report)
    : m_report(report)
{
}

double PagePainter::devicePixelsPerMm(QPainter *painter)
{
    return painter->device()->logicalDpiX() / 25.4;
}

QRectF PagePainter::deviceRect(const QRectF &mm, double pixelsPerMm, QPointF origin)
{
    return QRectF(origin + mm.topLeft() * pixelsPerMm, mm.size() * pixelsPerMm);
}

void PagePainter::paint(QPainter *painter, int page, double pixelsPerMm, QPointF origin) const
{
    if (page < 0 || page >= m_report.pages.size())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem &item : m_report.pages.at(page).items)
        paintItem(painter, item, pixelsPerMm, origin);
    painter->restore();
}

void PagePainter::paintItem(QPainter *p, const PageItem &item, double scale, QPointF origin) const
{
    const QRectF r = deviceRect(item.rect, scale, origin);
    const TextStyle style = m_report.styles.value(item.style);
    const double fontScale = scale * 25.4 / p->device()->logicalDpiY();
    QPen pen(Qt::black, qMax(1.0, item.frameWidth * scale));
    pen.setCapStyle(Qt::SquareCap);
    p->setPen(pen);

    switch (item.type) {
    case PageItem::Type::Text: {
        QFont font = style.font();
        font.setPointSizeF(style.size * fontScale);
        p->setFont(font);
        const double pad = textPadding * scale;
        const int flags = style.alignment | (style.wordWrap ? Qt::TextWordWrap : 0);
        p->drawText(r.adjusted(pad, 0, -pad, 0), flags, item.text);
        break;
    }
    case PageItem::Type::RichText: {
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(p->device());
        QFont font = style.font();
        font.setPointSizeF(style.size * fontScale);
        doc.setDefaultFont(font);
        doc.setHtml(item.text);
        doc.setTextWidth(r.width());
        p->save();
        p->translate(r.topLeft());
        doc.drawContents(p, QRectF(0, 0, r.width(), r.height()));
        p->restore();
        break;
    }
    case PageItem::Type::Line:
        p->drawLine(r.topLeft(), r.bottomRight());
        break;
    case PageItem::Type::Frame:
        break;
    case PageItem::Type::CheckBox: {
        const double side = qMin(r.width(), r.height()) * 0.8;
        const QRectF box(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        p->drawRect(box);
        if (item.checked) {
            const QPointF a(box.left() + side * 0.2, box.top() + side * 0.5);
            const QPointF b(box.left() + side * 0.42, box.bottom() - side * 0.2);
            const QPointF c(box.right() - side * 0.15, box.top() + side * 0.2);
            p->drawPolyline(QList<QPointF>{a, b, c});
        }
        break;
    }
    case PageItem::Type::Picture: {
        const QImage image = QImage::fromData(item.data);
        if (!image.isNull()) {
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p->drawImage(QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
        }
        break;
    }
    case PageItem::Type::Chart: {
        QGraphicsScene scene;
        QChart *chart = makeChart(item.data);
        chart->setGeometry(QRectF(QPointF(0, 0), item.rect.size() * 4)); // 4 scene units per mm
        scene.addItem(chart);
        scene.render(p, r, chart->geometry());
        break;
    }
    }

    if (item.frame) {
        p->setPen(pen);
        if (item.frame & ReportObject::Left)
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (item.frame & ReportObject::Top)
            p->drawLine(r.topLeft(), r.topRight());
        if (item.frame & ReportObject::Right)
            p->drawLine(r.topRight(), r.bottomRight());
        if (item.frame & ReportObject::Bottom)
            p->drawLine(r.bottomLeft(), r.bottomRight());
    }
}

} // namespace Rpt
