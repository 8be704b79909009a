/*
 * Draws a page of a prepared report item by item at a given scale. paint() sets up the painter
 * and, for that one call, a font cache and a store of pending lines; paintItem() draws contents at
 * once but only collects lines and frame sides. Pending lines are merged by joinedLines() and
 * stroked before a rich text, check box, picture or chart is drawn, and once more at the end of
 * the page. Lines may therefore be stroked after texts that follow them in the item list.
 */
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

#include <algorithm>
#include <optional>
#include <vector>

namespace Rpt {

namespace {

// The values decide how many points there are: a missing label reads as an empty string and
// surplus labels are ignored. Data that can't be parsed gives a chart without points. The caller
// owns the result.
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
        // An axis has to be on the chart before a series can attach to it.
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

// A loaded report without styles draws its texts in the default one.
const TextStyle &styleAt(const QList<TextStyle> &styles, quint16 index)
{
    // Static, because the function returns a reference that must outlive the call.
    static const TextStyle none;
    return index < styles.size() ? styles.at(index) : none;
}

QPen linePen(double width)
{
    QPen pen(Qt::black, width);
    // Square caps reach half the pen width past each end, so two sides meeting in a corner fill
    // it: at width 4 by 2 px.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// A line along a row (y) or a column (x) at pos, from..to the other way.
struct Run
{
    qint64 key; // pos, rounded: neighbours' edges meet within rounding
    double pos;
    double from;
    double to;
};

// Steps of 1/256 pixel: 10.001 and 10 both give 2560, while 10.01 gives 2563.
qint64 rounded(double v)
{
    return qRound64(v * 256);
}

} // namespace

// The frame sides and lines of a page, stroked together per pen width:
// sides along one row or column that touch or overlap become one line (a
// table's rows share their edges), and the rest go into the same path.
// Whatever may cover a line (a picture, a chart, rich text, a check box) is
// drawn after the lines before it.
class PagePainter::Strokes
{
public:
    void add(const QLineF &line, double width)
    {
        // Widths are compared exactly, which works because equal frame widths on a page are
        // multiplied by the same scale.
        for (auto &[w, lines] : m_lines)
            if (w == width) {
                lines.append(line);
                return;
            }
        m_lines.push_back({width, {line}});
    }

    void flush(QPainter *p)
    {
        for (const auto &[width, lines] : m_lines) {
            p->setPen(linePen(width));
            p->drawLines(joinedLines(lines));
        }
        // Emptied so that the next flush doesn't stroke these lines again. The painter keeps the
        // pen of the last width.
        m_lines.clear();
    }

private:
    std::vector<std::pair<double, QList<QLineF>>> m_lines;
};

QList<QLineF> PagePainter::joinedLines(const QList<QLineF> &lines)
{
    std::vector<Run> rows, columns;
    QList<QLineF> out;
    for (const QLineF &l : lines) {
        if (rounded(l.y1()) == rounded(l.y2()))
            rows.push_back({rounded(l.y1()), l.y1(), qMin(l.x1(), l.x2()), qMax(l.x1(), l.x2())});
        else if (rounded(l.x1()) == rounded(l.x2()))
            columns.push_back({rounded(l.x1()), l.x1(), qMin(l.y1(), l.y2()), qMax(l.y1(), l.y2())});
        else
            out.append(l);
    }
    const auto join = [&out](std::vector<Run> &runs, bool alongRow) {
        // Ordering by key and then by start puts lines that can merge next to each other; ordering
        // by the exact pos would let tiny differences separate them.
        std::sort(runs.begin(), runs.end(),
                  [](const Run &a, const Run &b) { return std::pair(a.key, a.from) < std::pair(b.key, b.from); });
        for (std::size_t i = 0; i < runs.size();) {
            Run run = runs[i];
            // This loop moves i past the merged runs, so the outer one has no step of its own.
            // qMax keeps the longer end when one run lies inside another: 0..20 with 5..8 stays
            // 0..20.
            for (++i; i < runs.size() && runs[i].key == run.key && rounded(runs[i].from) <= rounded(run.to); ++i)
                run.to = qMax(run.to, runs[i].to);
            out.append(alongRow ? QLineF(run.from, run.pos, run.to, run.pos) : QLineF(run.pos, run.from, run.pos, run.to));
        }
    };
    join(rows, true);
    join(columns, false);
    return out;
}

// The report's fonts at the device's scale, made once a page, and set on
// the painter only when a text's style differs from the last one's.
class PagePainter::Fonts
{
public:
    // One slot more than there are styles, shared by indexes out of range. The styles are held by
    // reference and must outlive this object.
    Fonts(const QList<TextStyle> &styles, double fontScale)
        : m_styles(styles)
        , m_scale(fontScale)
        , m_fonts(styles.size() + 1)
    {
    }

    const QFont &font(quint16 style)
    {
        // With 3 styles, index 7 lands in slot 3, for which styleAt() returns the default style.
        std::optional<QFont> &font = m_fonts[qMin<size_t>(style, m_fonts.size() - 1)];
        if (!font) {
            const TextStyle &s = styleAt(m_styles, style);
            font = s.font();
            font->setPointSizeF(s.size * m_scale);
        }
        return *font;
    }

    void set(QPainter *p, quint16 style)
    {
        // After forget() the current style is -1, which no quint16 equals, so the next text sets
        // its font again.
        if (style != m_current)
            p->setFont(font(style));
        m_current = style;
    }

    // The painter's font may have been changed by other drawing.
    void forget() { m_current = -1; }

private:
    const QList<TextStyle> &m_styles;
    const double m_scale;
    std::vector<std::optional<QFont>> m_fonts;
    int m_current = -1;
};

// Keeps only a reference, so the report must outlive the painter.
PagePainter::PagePainter(const PreparedReport &report)
    : m_report(report)
{
}

double PagePainter::devicePixelsPerMm(QPainter *painter)
{
    // 96 dpi gives about 3.78 pixels per millimetre.
    return painter->device()->logicalDpiX() / 25.4;
}

// A 50 mm wide item at (10, 20) mm, with 4 pixels per mm and origin (8, 8), starts at (48, 88) and
// is 200 px wide.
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
    // Texts take the pen's colour too, so it has to be black before the first one is drawn.
    painter->setPen(linePen(1));
    // Qt turns points into pixels by the device's vertical dpi; dividing by it here leaves just
    // the zoom. At 96 dpi and 7.56 pixels per mm the factor is about 2, so 10 pt becomes 20 pt.
    Fonts fonts(m_report.styles, pixelsPerMm * 25.4 / painter->device()->logicalDpiY());
    Strokes strokes;
    for (const PageItem &item : m_report.pages.at(page).items)
        paintItem(painter, item, pixelsPerMm, origin, fonts, strokes);
    // Strokes what was collected since the last covering item; without it those lines would be
    // lost.
    strokes.flush(painter);
    painter->restore();
}

void PagePainter::paintItem(QPainter *p, const PageItem &item, double scale, QPointF origin, Fonts &fonts,
                            Strokes &strokes) const
{
    const QRectF r = deviceRect(item.rect, scale, origin);
    // Never thinner than one pixel: 0.2 mm at 3.78 pixels per mm would be 0.76 px and becomes 1.
    const double lineWidth = qMax(1.0, item.frameWidth * scale);
    const bool textOrLines = item.type == PageItem::Type::Text || item.type == PageItem::Type::Line
                             || item.type == PageItem::Type::Frame;
    if (!textOrLines) {
        strokes.flush(p);
        fonts.forget();
        // Must come after the flush, which leaves its own pen on the painter; the check box is
        // drawn with this one.
        p->setPen(linePen(lineWidth));
    }

    switch (item.type) {
    case PageItem::Type::Text: {
        if (item.text.isEmpty())
            break;
        const TextStyle &style = styleAt(m_report.styles, item.style);
        fonts.set(p, item.style);
        const double pad = textPadding * scale;
        const int flags = style.alignment | (style.wordWrap ? Qt::TextWordWrap : 0);
        p->drawText(r.adjusted(pad, 0, -pad, 0), flags, item.text);
        break;
    }
    case PageItem::Type::RichText: {
        QTextDocument doc;
        // Set before the content, so that point sizes are laid out for the target device's dpi and
        // not the screen's.
        doc.documentLayout()->setPaintDevice(p->device());
        doc.setDefaultFont(fonts.font(item.style));
        doc.setHtml(item.text);
        doc.setTextWidth(r.width());
        p->save();
        // The document draws from its own (0, 0), so the painter is moved to the item's corner and
        // restored afterwards.
        p->translate(r.topLeft());
        doc.drawContents(p, QRectF(0, 0, r.width(), r.height()));
        p->restore();
        break;
    }
    case PageItem::Type::Line:
        // Runs from corner to corner: a rectangle without height gives a horizontal line, one
        // without width a vertical line.
        strokes.add(QLineF(r.topLeft(), r.bottomRight()), lineWidth);
        break;
    case PageItem::Type::Frame:
        // Has no content of its own; its sides are added after the switch, as for the other types.
        break;
    case PageItem::Type::CheckBox: {
        // In a cell of 20 by 10 px the box is 8 px wide and centred.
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
            // Fits the picture into the cell without distortion: 200 by 100 in a 50 by 50 cell
            // becomes 50 by 25, centred. Bytes that are no readable image draw nothing.
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p->drawImage(QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
        }
        break;
    }
    case PageItem::Type::Chart: {
        QGraphicsScene scene;
        QChart *chart = makeChart(item.data);
        // The chart is laid out at a size that ignores the zoom, and render() then scales it into
        // r, so its proportions stay the same on each target. A 50 by 40 mm chart is laid out at
        // 200 by 160.
        chart->setGeometry(QRectF(QPointF(0, 0), item.rect.size() * 4)); // 4 scene units per mm
        // The scene takes ownership and deletes the chart when it goes out of scope.
        scene.addItem(chart);
        scene.render(p, r, chart->geometry());
        break;
    }
    }

    if (item.frame & ReportObject::Left)
        strokes.add(QLineF(r.topLeft(), r.bottomLeft()), lineWidth);
    if (item.frame & ReportObject::Top)
        strokes.add(QLineF(r.topLeft(), r.topRight()), lineWidth);
    if (item.frame & ReportObject::Right)
        strokes.add(QLineF(r.topRight(), r.bottomRight()), lineWidth);
    if (item.frame & ReportObject::Bottom)
        strokes.add(QLineF(r.bottomLeft(), r.bottomRight()), lineWidth);
}

} // namespace Rpt
