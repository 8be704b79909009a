#pragma once

#include <platform/core/PlatformExport.h>

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Vel {

// Dates travel as text "yyyy-MM-dd" everywhere; this is the one reader and
// writer of that form.
class VELMORA_PLATFORM_EXPORT DateText
{
public:
    // Year, month and day separated by "-", month and day with one or two
    // digits; anything else (or a day that does not exist) is invalid.
    static QDate parseDate(const QString &text);
    // A date, optionally followed by " " or "T" and hh:mm[:ss[.zzz]].
    static QDateTime parseDateTime(const QString &text);
    static QString format(const QDate &date);
    static QString format(const QDateTime &dateTime);
};

} // namespace Vel
