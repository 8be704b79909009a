#pragma once

#include "ReportsExport.h"

#include <QString>
#include <QVariant>

namespace Rpt {

// What an expression reads while it is evaluated. Each call throws
// ReportError for a name it does not know.
class VELMORA_REPORTS_EXPORT ExpressionContext
{
public:
    virtual ~ExpressionContext();

    virtual QVariant field(const QString &dataSet, const QString &field) const = 0;
    // Page#, TotalPages#, Line#, Date, Time.
    virtual QVariant variable(const QString &name) const = 0;
    // The running value of an aggregate call (SUM, COUNT, AVG, MIN, MAX),
    // known by its key (see Expression::aggregates()).
    virtual QVariant aggregate(const void *key) const = 0;
};

} // namespace Rpt
