/*
 * Paints a sheet with a shadow on a dark ground, lets PagePainter draw the page on it and lays the
 * marking on top. Size, sheet and marking share pixelsPerMm() and the border, which keeps them
 * aligned.
 */
#include "PageView.h"

#include "PagePainter.h"

#include <QPainter>

namespace Rpt {

namespace {
constexpr int border = 8; // px around the page
}

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

// The report isn't owned and must stay alive until it is replaced; null shows an empty view. Page
// and marking start over, since the old indexes belong to the old report.
void PageView::setReport(const PreparedReport *report)
{
    m_report = report;
    m_page = 0;
    m_marked = -1;
    resize(sizeHint());
    update();
}

void PageView::setPage(int page)
{
    m_page = page;
    m_marked = -1;
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 8.0);
    resize(sizeHint());
    update();
}

double PageView::zoomForWidth(int width) const
{
    if (!m_report)
        return 1;
    // Solves sizeHint() for the zoom: A4 at 96 dpi is about 794 px wide, so a width of 810 less
    // the borders gives about 1. The limits of setZoom() aren't applied here.
    return (width - 2 * border) / (m_report->page.pageSize().width() * logicalDpiX() / 25.4);
}

void PageView::setMarkedItem(int item)
{
    m_marked = item;
    update();
}

double PageView::pixelsPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize PageView::sizeHint() const
{
    if (!m_report)
        return QSize(400, 560);
    return (m_report->page.pageSize() * pixelsPerMm()).toSize() + QSize(2 * border, 2 * border);
}

void PageView::paintEvent(QPaintEvent *)
{
    if (!m_report)
        return;
    QPainter painter(this);
    const QPointF origin(border, border);
    const QRectF sheet(origin, m_report->page.pageSize() * pixelsPerMm());
    // Drawn before the sheet, so just 3 px show at the right and the bottom.
    painter.fillRect(sheet.translated(3, 3), Qt::black);
    painter.fillRect(sheet, Qt::white);
    PagePainter(*m_report).paint(&painter, m_page, pixelsPerMm(), origin);
    // A marked index past the page's items is ignored.
    if (m_marked >= 0 && m_page < m_report->pages.size() && m_marked < m_report->pages.at(m_page).items.size()) {
        const QRectF r = PagePainter::deviceRect(m_report->pages.at(m_page).items.at(m_marked).rect, pixelsPerMm(), origin);
        painter.fillRect(r, QColor(255, 200, 0, 90));
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.drawRect(r);
    }
}

} // namespace Rpt
