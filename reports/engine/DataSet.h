#pragma once

#include "ReportsExport.h"

#include <QStringList>
#include <QVariant>

namespace Rpt {

// Rows that a report walks, bound to the report under a name. Field names
// match without regard to case, as the database's do.
class VELMORA_REPORTS_EXPORT DataSet
{
public:
    virtual ~DataSet();

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;

    int fieldIndex(const QString &name) const;
};

} // namespace Rpt
