#pragma once

#include <platform/core/PlatformExport.h>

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

} // namespace Vel
