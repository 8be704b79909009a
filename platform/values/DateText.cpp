/*
 * Reads dates and times from text with patterns that must match the whole text, and writes valid
 * ones back with zero-padded parts, so "2024-3-5" comes back as "2024-03-05". The date-time reader
 * hands its date part to the date reader, so both agree on which days exist. Text that does not
 * fit gives an invalid value, and the writers turn an invalid value into a null string.
 */
#include "DateText.h"

#include <QRegularExpression>

namespace Vel {

QDate DateText::parseDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDateTime DateText::parseDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4}-\\d{1,2}-\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date = parseDate(m.captured(1));
    if (!date.isValid())
        return QDateTime();
    // Without a time the result is the day's first moment, which is later than 00:00 where a clock
    // change skips midnight.
    if (m.captured(2).isEmpty())
        return date.startOfDay();
    // The fraction is cut or padded on the right to three digits before it is read as
    // milliseconds: ".5" becomes 500 and ".123456" becomes 123.
    const int ms = m.captured(5).isEmpty() ? 0 : m.captured(5).left(3).leftJustified(3, u'0').toInt();
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), ms);
    if (!time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QString DateText::format(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString DateText::format(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace Vel
