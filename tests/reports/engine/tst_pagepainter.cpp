#include <reports/engine/PagePainter.h>
#include <reports/engine/ReportObject.h>
#include <tests/support/PngBytes.h>

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Rpt;

namespace {

PageItem textItem(const QRectF &rect, quint16 style, const QString &text, quint8 frame = 0)
{
    PageItem i;
    i.rect = rect;
    i.style = style;
    i.text = text;
    i.frame = frame;
    return i;
}

// A small page with what the painter shares, joins or defers: texts of
// several styles side by side (wrapped, aligned), framed cells that share
// sides and continue each other's edges, a cell in line with them but apart,
// a lone line, a framed cell with no text, and a picture laid over a line
// that comes before it and under a text that comes after.
PreparedReport sample()
{
    PreparedReport r;
    r.page.paper = QStringLiteral("Custom");
    r.page.customSize = QSizeF(120, 70);
    r.styles = {{QString(), 10, false, false, Qt::AlignLeft | Qt::AlignVCenter, true},
                {QString(), 14, true, false, Qt::AlignCenter, true},
                {QString(), 8, false, true, Qt::AlignRight | Qt::AlignBottom, false}};
    const quint8 all = ReportObject::AllSides;
    Page p;
    p.items << textItem({5, 5, 30, 12}, 0, QStringLiteral("COTTON KNITTED T-SHIRT 180 G/M2 全棉针织"), all)
            << textItem({35, 5, 30, 12}, 1, QStringLiteral("报价单"), all)
            << textItem({65, 5, 25, 12}, 2, QStringLiteral("1,234.50"), all)
            << textItem({5, 17, 30, 8}, 2, QString(), all)
            << textItem({35, 17, 55, 8}, 0, QStringLiteral("左对齐"), ReportObject::Bottom)
            << textItem({95, 5, 20, 12}, 2, QStringLiteral("PCS"), ReportObject::Bottom | ReportObject::Top);
    PageItem line;
    line.type = PageItem::Type::Line;
    line.rect = QRectF(5, 40, 100, 20);
    line.frameWidth = 0.5f;
    p.items << line;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    PageItem picture;
    picture.type = PageItem::Type::Picture;
    picture.rect = QRectF(40, 40, 20, 20);
    picture.data = pngBytes(red);
    picture.frame = all;
    p.items << picture << textItem({40, 45, 20, 8}, 1, QStringLiteral("覆盖"));
    r.pages << p;
    return r;
}

// The page drawn item by item, each with its own pen and font, every side
// of every frame stroked where it is.
void paintEachItem(QPainter *p, const PreparedReport &r, double scale, QPointF origin)
{
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem &item : r.pages.first().items) {
        const QRectF rect = PagePainter::deviceRect(item.rect, scale, origin);
        QPen pen(Qt::black, qMax(1.0, item.frameWidth * scale));
        pen.setCapStyle(Qt::SquareCap);
        p->setPen(pen);
        const TextStyle &style = r.styles.at(item.style);
        switch (item.type) {
        case PageItem::Type::Text: {
            QFont font = style.font();
            font.setPointSizeF(style.size * scale * 25.4 / p->device()->logicalDpiY());
            p->setFont(font);
            const double pad = PagePainter::textPadding * scale;
            p->drawText(rect.adjusted(pad, 0, -pad, 0), style.alignment | (style.wordWrap ? Qt::TextWordWrap : 0),
                        item.text);
            break;
        }
        case PageItem::Type::Line:
            p->drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case PageItem::Type::Picture:
            p->drawImage(rect, QImage::fromData(item.data));
            break;
        default:
            QFAIL("not in the sample");
        }
        if (item.frame & ReportObject::Left)
            p->drawLine(rect.topLeft(), rect.bottomLeft());
        if (item.frame & ReportObject::Top)
            p->drawLine(rect.topLeft(), rect.topRight());
        if (item.frame & ReportObject::Right)
            p->drawLine(rect.topRight(), rect.bottomRight());
        if (item.frame & ReportObject::Bottom)
            p->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
}

QImage blankPage(const PreparedReport &r, double scale)
{
    QImage image((r.page.pageSize() * scale + QSizeF(20, 20)).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

class TestPagePainter : public QObject
{
    Q_OBJECT

private slots:
    void pageLooksAsDrawnItemByItem_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("screen") << 96 / 25.4 << QPointF(0, 0);
        QTest::newRow("zoomed, offset") << 300 / 25.4 << QPointF(7.5, 3.25);
    }

    // Fonts made once a page and frame sides joined per page must not
    // change what is seen: the same glyphs in the same places, every side
    // and no more, the picture over the line before it and under the text
    // after it. A side shared by two cells is stroked once here and twice
    // there, which darkens its smoothed edge a little, never more.
    void pageLooksAsDrawnItemByItem()
    {
        QFETCH(double, scale);
        QFETCH(QPointF, origin);
        const PreparedReport report = sample();
        QImage ours = blankPage(report, scale), reference = ours;
        {
            QPainter p(&ours);
            PagePainter(report).paint(&p, 0, scale, origin);
        }
        {
            QPainter p(&reference);
            paintEachItem(&p, report, scale, origin);
        }
        int differing = 0, inked = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
                inked += qGray(b) < 128;
                if (qAbs(qRed(a) - qRed(b)) > 96 || qAbs(qGreen(a) - qGreen(b)) > 96 || qAbs(qBlue(a) - qBlue(b)) > 96)
                    ++differing;
            }
        QVERIFY(inked > 500);
        QCOMPARE(differing, 0);
    }

    void textKeepsClearOfItsFrame_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("text");
        QTest::newRow("figure") << int(Qt::AlignRight | Qt::AlignVCenter) << QStringLiteral("36,888.00");
        QTest::newRow("word") << int(Qt::AlignLeft | Qt::AlignVCenter) << QStringLiteral("CP000001");
    }

    // A figure keeps as much room to its cell's sides as a word does: a
    // millimetre, clear of the frame.
    void textKeepsClearOfItsFrame()
    {
        QFETCH(int, alignment);
        QFETCH(QString, text);
        PreparedReport r;
        r.page.paper = QStringLiteral("Custom");
        r.page.customSize = QSizeF(30, 14);
        r.styles = {{QString(), 9, false, false, Qt::Alignment(alignment), true}};
        Page page;
        page.items << textItem({5, 1, 20, 12}, 0, text, ReportObject::AllSides);
        r.pages << page;
        const double scale = 600 / 25.4;
        QImage image = blankPage(r, scale);
        {
            QPainter painter(&image);
            PagePainter(r).paint(&painter, 0, scale);
        }
        // The ink between the frame's left and right sides, above its bottom.
        const int left = qRound(5 * scale), right = qRound(25 * scale), frame = qRound(0.3 * scale);
        int first = right, last = left;
        for (int y = qRound(2 * scale); y < qRound(12 * scale); ++y)
            for (int x = left + frame; x < right - frame; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        QVERIFY(first < last);
        const double gap = std::min(first - left, right - last) / scale;
        QVERIFY2(gap >= 0.9, qPrintable(QString::number(gap)));
    }
};

QTEST_MAIN(TestPagePainter)
#include "tst_pagepainter.moc"
