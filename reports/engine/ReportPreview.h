#pragma once

#include "PreparedReport.h"
#include "ReportExport.h"
#include "ReportsExport.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class ReportPreview;
}

namespace Rpt {

// Shows laid-out pages: zoom, paging, find, page setup, print, opening and
// saving a prepared report, and the exports. Every question and file choice
// goes through the dialog service.
class VELMORA_REPORTS_EXPORT ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // Lays the report out again for a new page setup; throws ReportError,
    // RenderCancelled when the user stops it (the pages shown then stay).
    using Relayout = std::function<PreparedReport(const PageSetup &)>;

    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setRelayout(Relayout relayout);
    // The report's name: in the window's title and proposed for its files.
    void setTitle(const QString &title);
    const PreparedReport &report() const { return m_report; }

    int currentPage() const;
    void setCurrentPage(int page);
    void setZoom(double zoom);
    // Finds the text from the marked item onwards; false when not found.
    bool find(const QString &text);

    // Each asks where to write or read and reports a failure; true when done.
    bool exportTo(ReportExport::Format format);
    bool print();
    bool saveReport();
    bool openReport();
    void changePageSetup();

private:
    void showReport();
    void applyZoom();
    void fail(const QString &message);

    std::unique_ptr<Ui::ReportPreview> ui;
    PreparedReport m_report;
    Relayout m_relayout;
    QString m_title;
    int m_foundPage = 0;
    int m_foundItem = -1;
};

} // namespace Rpt
