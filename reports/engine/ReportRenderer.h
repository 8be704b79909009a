#pragma once

#include "PreparedReport.h"
#include "ReportTemplate.h"
#include "ReportsExport.h"

#include <QHash>

#include <chrono>
#include <functional>

namespace Rpt {

class DataSet;

// Lays a template out over its data sets into pages. The pages are all it
// keeps: rows are read from the data sets as the bands walk them.
class VELMORA_REPORTS_EXPORT ReportRenderer
{
public:
    // What one layout may take; beyond it the layout stops and says which
    // limit it met.
    struct Limits
    {
        int maxPages = 10000;
        // Texts and pictures of all pages, so that the result can be
        // saved and opened again.
        qsizetype maxBytes = PreparedReport::maxBytes;
        std::chrono::milliseconds maxTime = std::chrono::minutes(5);
    };
    // Told as the layout goes on: the pages so far and the master rows
    // laid out of all. Returning false stops the layout (RenderCancelled).
    using Progress = std::function<bool(int pages, int rowsDone, int rows)>;

    explicit ReportRenderer(const ReportTemplate &report);
    ~ReportRenderer();

    // The data set is the caller's and must outlive render(). Names match
    // without regard to case.
    void setDataSet(const QString &name, const DataSet *dataSet);
    void setLimits(const Limits &limits) { m_limits = limits; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Throws ReportError naming the expression or band at fault, or the
    // limit the layout met; RenderCancelled when the progress stopped it.
    PreparedReport render();

private:
    class Pass;
    ReportTemplate m_template;
    QHash<QString, const DataSet *> m_dataSets;
    Limits m_limits;
    Progress m_progress;
};

} // namespace Rpt
