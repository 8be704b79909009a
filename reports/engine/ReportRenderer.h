#pragma once

#include "PreparedReport.h"
#include "ReportTemplate.h"
#include "ReportsExport.h"

#include <QHash>

#include <memory>

namespace Rpt {

class DataSet;

// Lays a template out over its data sets into pages. The pages are all it
// keeps: rows are read from the data sets as the bands walk them.
class VELMORA_REPORTS_EXPORT ReportRenderer
{
public:
    explicit ReportRenderer(const ReportTemplate &report);
    ~ReportRenderer();

    // The data set is the caller's and must outlive render(). Names match
    // without regard to case.
    void setDataSet(const QString &name, const DataSet *dataSet);

    // Throws ReportError naming the expression or band at fault.
    PreparedReport render();

private:
    class Pass;
    ReportTemplate m_template;
    QHash<QString, const DataSet *> m_dataSets;
};

} // namespace Rpt
