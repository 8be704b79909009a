/*
 * Stores a parameter's value together with its declared type, which decides how the value is
 * converted when the query binds it. The text and number setters fill in the type only if none was
 * declared; the date and blob setters replace it.
 */
#include "SqlParam.h"

namespace Vel {

void SqlParam::setString(const QString &text)
{
    m_value = text.isNull() ? QStringLiteral("") : text;
    // An earlier declaration wins: "12" set on an Integer parameter stays text here, and
    // SqlQuery::boundValue() turns it into the number 12.
    if (m_type == FieldType::Unknown)
        m_type = FieldType::String;
}

void SqlParam::setFloat(double value)
{
    m_value = value;
    if (m_type == FieldType::Unknown)
        m_type = FieldType::Float;
}

void SqlParam::setInteger(qint64 value)
{
    m_value = value;
    if (m_type == FieldType::Unknown)
        m_type = FieldType::Integer;
}

void SqlParam::setDate(const QDate &date)
{
    m_value = date.isValid() ? QVariant(date) : QVariant();
    m_type = FieldType::Date;
}

void SqlParam::setDateTime(const QDateTime &dateTime)
{
    m_value = dateTime.isValid() ? QVariant(dateTime) : QVariant();
    m_type = FieldType::DateTime;
}

void SqlParam::setBlob(const QByteArray &bytes)
{
    // An empty array that is not null stays a value of zero bytes.
    m_value = bytes.isNull() ? QVariant() : QVariant(bytes);
    m_type = FieldType::Blob;
}

QString SqlParam::asString() const
{
    if (m_value.typeId() == QMetaType::QDate)
        return m_value.toDate().toString(Qt::ISODate);
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return m_value.toString();
}

} // namespace Vel
