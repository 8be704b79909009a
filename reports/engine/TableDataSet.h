#pragma once

#include "DataSet.h"

#include <QList>

namespace Rpt {

// Rows held in memory: for a report's own sample data and for tests.
class VELMORA_REPORTS_EXPORT TableDataSet : public DataSet
{
public:
    TableDataSet() = default;
    explicit TableDataSet(const QStringList &fields, const QList<QVariantList> &rows = {});

    void addRow(const QVariantList &row) { m_rows.append(row); }

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows.at(row).value(field); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace Rpt
