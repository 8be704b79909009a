#pragma once

#include <platform/core/PlatformExport.h>
#include <platform/values/FieldType.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace Vel {

// A named statement parameter with a declared data type (like an ADO
// parameter). An unset or null value reaches the database as NULL.
class VELMORA_PLATFORM_EXPORT SqlParam
{
public:
    SqlParam() = default;
    explicit SqlParam(const QString &name) : m_name(name) {}

    QString name() const { return m_name; }
    FieldType dataType() const { return m_type; }
    void setDataType(FieldType type) { m_type = type; }

    QVariant value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    void setValue(const QVariant &value) { m_value = value; }
    void setString(const QString &text);
    void setFloat(double value);
    void setInteger(qint64 value);
    // An invalid date or date-time is stored as NULL.
    void setDate(const QDate &date);
    void setDateTime(const QDateTime &dateTime);
    void setBlob(const QByteArray &bytes);
    void clear() { m_value = QVariant(); }

    QString asString() const;

private:
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    QVariant m_value;
};

} // namespace Vel
