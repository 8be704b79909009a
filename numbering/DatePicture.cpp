/*
 * Writes a date and time by a picture string such as yyyy-mm-dd hh:mm. format walks the picture
 * from left to right: quoted text is passed through QuotedText, a run of a known letter becomes a
 * number or a locale name, and other characters are copied. Letters count in either case. What m
 * means depends on the letter before it, so the walk carries that letter along.
 */
#include "DatePicture.h"

#include <framework/numbering/QuotedText.h>

namespace {

// Fills up with zeros but does not cut: 7 in width 2 gives 07, while 123 stays 123. Years are
// therefore reduced by a modulo first.
QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// The first punctuation of the locale's own format, or the fallback.
QChar separatorIn(const QString &format, QChar fallback)
{
    // A German format like dd.MM.yy gives the full stop. The apostrophe is passed over because it
    // only encloses literal text in Qt formats.
    for (const QChar c : format) {
        if (c.isPunct() && c != u'\'')
            return c;
    }
    return fallback;
}

// One letter: the plain number; two: with a leading zero.
QString numberPart(qsizetype letters, int value)
{
    return letters == 2 ? padded(value, 2) : QString::number(value);
}

// Three letters give the locale's short name, four its long name.
template<typename Name>
QString calendarPart(qsizetype letters, int value, Name name)
{
    if (letters <= 2)
        return numberPart(letters, value);
    return name(letters == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
}

// letter must be lower case already, since only the picture's side is lowered.
qsizetype runLength(const QString &picture, qsizetype from, QChar letter)
{
    qsizetype n = 0;
    while (from + n < picture.size() && picture.at(from + n).toLower() == letter)
        ++n;
    return n;
}

} // namespace

QChar DatePicture::dateSeparator(const QLocale &locale)
{
    return separatorIn(locale.dateFormat(QLocale::ShortFormat), u'/');
}

QChar DatePicture::timeSeparator(const QLocale &locale)
{
    return separatorIn(locale.timeFormat(QLocale::ShortFormat), u':');
}

QString DatePicture::format(const QString &picture, const QDateTime &moment, const QLocale &locale)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString out;
    QChar lastLetter; // the previous letter outside quotes, for "hh:mm"
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = picture.at(i);
        if (QuotedText::startsAt(picture, i)) {
            // The loop goes on without changing i itself, so it depends on take moving i past the
            // quoted text.
            out += QuotedText::take(picture, i);
            continue;
        }
        const QChar letter = c.toLower();
        qsizetype run = runLength(picture, i, letter);
        // How many picture characters this step consumes. The rest of a longer run is handled as a
        // new one: yyyyyy in 2024 gives 2024 and then 24.
        qsizetype used = 1;
        if (letter == u'y') {
            if (run >= 4) {
                out += padded(date.year() % 10000, 4);
                used = 4;
            } else if (run >= 2) {
                out += padded(date.year() % 100, 2);
                used = 2;
            } else {
                out += c;
            }
        } else if (letter == u'm' && lastLetter == u'h') {
            // Separators do not clear lastLetter, so mm in hh:mm is the minute. In hh:mm mm the
            // second group follows an m and is the month.
            used = qMin<qsizetype>(run, 2);
            out += numberPart(used, time.minute());
        } else if (letter == u'm') {
            used = qMin<qsizetype>(run, 4);
            out += calendarPart(used, date.month(),
                                [&](QLocale::FormatType type) { return locale.monthName(date.month(), type); });
        } else if (letter == u'd') {
            used = qMin<qsizetype>(run, 4);
            out += calendarPart(used, date.day(),
                                [&](QLocale::FormatType type) { return locale.dayName(date.dayOfWeek(), type); });
        } else if (letter == u'h' || letter == u'n' || letter == u's') {
            // Unlike m, n means the minute wherever it stands.
            const int value = letter == u'h' ? time.hour() : letter == u'n' ? time.minute() : time.second();
            used = qMin<qsizetype>(run, 2);
            out += numberPart(used, value);
        } else if (letter == u'z' && run >= 3) {
            // Fewer than three z do not get here and are copied as they stand.
            out += padded(time.msec(), 3);
            used = 3;
        } else if (c == u'/') {
            out += dateSeparator(locale);
        } else if (c == u':') {
            out += timeSeparator(locale);
        } else {
            out += c;
        }
        // Other unquoted letters count as well: in hhTmm the T comes between, so mm is the month.
        // Quoted text skips this line and leaves the hour in force.
        if (c.isLetter())
            lastLetter = letter;
        i += used;
    }
    return out;
}
