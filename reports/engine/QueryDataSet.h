#pragma once

#include "DataSet.h"

#include <QPointer>

namespace Vel {
class SqlQuery;
}

namespace Rpt {

// The rows of an open query. The query stays the caller's; a query that
// has gone or was closed shows no rows.
class VELMORA_REPORTS_EXPORT QueryDataSet : public DataSet
{
public:
    explicit QueryDataSet(Vel::SqlQuery *query);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;

private:
    QPointer<Vel::SqlQuery> m_query;
};

} // namespace Rpt
