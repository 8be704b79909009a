/*
 * Keeps its own copy of the given fields and rows.
 */
#include "TableDataSet.h"

namespace Rpt {

TableDataSet::TableDataSet(const QStringList &fields, const QList<QVariantList> &rows)
    : m_fields(fields)
    , m_rows(rows)
{
}

} // namespace Rpt
