#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Formats a moment with a date picture as the numbering rules write it:
// yyyy yy, m mm mmm mmmm, d dd ddd dddd, h hh, n nn, s ss, zzz; m or mm after
// an hour is minutes; / and : are the locale's separators; quoted text and
// every other character are copied. Letters match in either case.
class DatePicture
{
public:
    static QString format(const QString &picture, const QDateTime &moment,
                          const QLocale &locale = QLocale::system());

    static QChar dateSeparator(const QLocale &locale);
    static QChar timeSeparator(const QLocale &locale);
};
