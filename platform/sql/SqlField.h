#pragma once

#include <platform/core/PlatformExport.h>
#include <platform/values/FieldType.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace Vel {

// One value of the current row of an open query, with the conversions the
// forms use. Dates read the same from both backends.
class VELMORA_PLATFORM_EXPORT SqlField
{
public:
    SqlField() = default;
    SqlField(const QString &name, FieldType type, const QVariant &value)
        : m_name(name), m_type(type), m_value(value) {}

    QString name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    QVariant value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    // Text as a form shows it: dates as yyyy-MM-dd, NULL as empty.
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    // Any non-zero number is true, as a check box reads it.
    bool asBool() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

private:
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    QVariant m_value;
};

} // namespace Vel
