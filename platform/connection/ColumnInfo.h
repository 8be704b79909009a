/*
 * Pairs a column's name with its type, Unknown until set.
 */
#pragma once

#include <platform/values/FieldType.h>

#include <QString>

namespace Vel {

struct ColumnInfo
{
    QString name;
    FieldType type = FieldType::Unknown;
};

} // namespace Vel
