#pragma once

#include "DataSet.h"

namespace Vel {
class ResultRows;
}

namespace Rpt {

// The rows of a read result. The rows stay the caller's and are read as
// they are at each call: rows read again show the new ones.
class VELMORA_REPORTS_EXPORT ResultDataSet : public DataSet
{
public:
    explicit ResultDataSet(const Vel::ResultRows *rows);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;

private:
    const Vel::ResultRows *m_rows;
};

} // namespace Rpt
