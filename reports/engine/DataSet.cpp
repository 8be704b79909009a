/*
 * Finds a field's index by name without regard to case; the first match wins, -1 means none.
 */
#include "DataSet.h"

namespace Rpt {

DataSet::~DataSet() = default;

int DataSet::fieldIndex(const QString &name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace Rpt
