/*
 * Adapts a query to the data set interface; the QPointer turns null when the query is deleted.
 */
#include "QueryDataSet.h"

#include <platform/sql/SqlQuery.h>

namespace Rpt {

QueryDataSet::QueryDataSet(Vel::SqlQuery *query)
    : m_query(query)
{
}

QStringList QueryDataSet::fieldNames() const
{
    return m_query ? m_query->fieldNames() : QStringList();
}

int QueryDataSet::rowCount() const
{
    return m_query && m_query->isActive() ? m_query->recordCount() : 0;
}

// Needs a row below rowCount(), which is 0 without a query.
QVariant QueryDataSet::value(int row, int field) const
{
    return m_query->value(row, field);
}

} // namespace Rpt
