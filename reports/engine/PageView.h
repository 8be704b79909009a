#pragma once

#include "PreparedReport.h"
#include "ReportsExport.h"

#include <QWidget>

namespace Rpt {

// Shows one laid-out page at a zoom, with an optional marked item.
class VELMORA_REPORTS_EXPORT PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    void setReport(const PreparedReport *report);
    void setPage(int page);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The zoom at which a page is as wide as the given width.
    double zoomForWidth(int width) const;
    void setMarkedItem(int item);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double pixelsPerMm() const;

    const PreparedReport *m_report = nullptr;
    int m_page = 0;
    int m_marked = -1;
    double m_zoom = 1;
};

} // namespace Rpt
