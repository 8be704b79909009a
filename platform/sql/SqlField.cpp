/*
 * Converts one stored value to the type the caller asks for. The conversions look at the type the
 * variant really holds, then fall back on its text or on Qt's own conversion; the declared field
 * type matters only when a date is written as text. Nothing is cached or changed, so the calls may
 * come in any order.
 */
#include "SqlField.h"

#include <platform/values/DateText.h>

namespace Vel {

QString SqlField::asString() const
{
    if (m_value.isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::QDate:
        return m_value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = m_value.toDateTime();
        // A date-time at exactly midnight is shown as a date alone, even in a date-time column.
        if (m_type == FieldType::Date || dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double: {
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
        return QString::number(m_value.toDouble(), 'g', 15);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(m_value.toByteArray());
    default:
        break;
    }
    QString text = m_value.toString();
    // SQLite keeps dates as text; a date column shows its date part only.
    if (m_type == FieldType::Date && text.size() > 10 && text.at(10) == u' ')
        text.truncate(10);
    return text;
}

double SqlField::asFloat() const
{
    return m_value.toDouble();
}

qint64 SqlField::asInteger() const
{
    return m_value.toLongLong();
}

bool SqlField::asBool() const
{
    if (m_value.isNull())
        return false;
    if (m_value.typeId() == QMetaType::Bool)
        return m_value.toBool();
    bool ok = false;
    const double number = m_value.toDouble(&ok);
    if (ok)
        return number != 0;
    // Only what does not convert to a number gets here: the text "0" was already answered as false
    // above, "T" is true and "yes" is false.
    const QString text = m_value.toString().trimmed().toLower();
    return text == u"true" || text == u"t";
}

QDate SqlField::asDate() const
{
    if (m_value.typeId() == QMetaType::QDate)
        return m_value.toDate();
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime().date();
    // What is held neither as a date nor as a date-time is parsed from its text.
    return DateText::parseDate(m_value.toString());
}

QDateTime SqlField::asDateTime() const
{
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime();
    if (m_value.typeId() == QMetaType::QDate)
        return m_value.toDate().startOfDay();
    return DateText::parseDateTime(m_value.toString());
}

QByteArray SqlField::asBytes() const
{
    return m_value.toByteArray();
}

} // namespace Vel
