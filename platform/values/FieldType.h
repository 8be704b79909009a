#pragma once

#include <platform/core/PlatformExport.h>

#include <QMetaType>
#include <QString>

namespace Vel {

// The data types the record objects distinguish when they bind values.
enum class FieldType {
    Unknown,
    String,
    Integer,
    Float,
    BCD,
    Date,
    DateTime,
    Blob,
};

VELMORA_PLATFORM_EXPORT bool isNumeric(FieldType type);

// Maps a declared SQL type (SQLite declaration or PostgreSQL type name).
VELMORA_PLATFORM_EXPORT FieldType fieldTypeFromDeclaration(const QString &declaredType);

// The type of a column whose values Qt's driver reads as type.
VELMORA_PLATFORM_EXPORT FieldType fieldTypeOf(QMetaType type);

} // namespace Vel
