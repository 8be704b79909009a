/*
 * Passes column names, row count and cell reads straight to the caller's ResultRows, which must
 * outlive this object.
 */
#include "ResultDataSet.h"

#include <platform/values/ResultRows.h>

namespace Rpt {

ResultDataSet::ResultDataSet(const Vel::ResultRows *rows)
    : m_rows(rows)
{
}

QStringList ResultDataSet::fieldNames() const
{
    return m_rows->columnNames();
}

int ResultDataSet::rowCount() const
{
    return m_rows->rowCount();
}

QVariant ResultDataSet::value(int row, int field) const
{
    return m_rows->value(row, field);
}

} // namespace Rpt
