/*
 * Formats values for print and reads numbers out of loosely typed values. toText picks a route by
 * the stored type; given a format, it tries text first as a number, then as a date. Numbers end in
 * formatNumber, which edits the decimal text of the absolute value and puts the sign back last.
 */
#include "ValueFormat.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace Rpt {

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

QString defaultNumber(double d)
{
    // The bound keeps the cast within qint64. Other values get fifteen digits, which hides binary
    // noise: 0.1 + 0.2 prints 0.3.
    if (std::abs(d) < 1e15 && d == std::floor(d))
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

} // namespace

bool ValueFormat::isNumber(const QVariant &value)
{
    // Bool is left out on purpose of both callers: toText prints it as a word and toNumber
    // converts it separately.
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

bool ValueFormat::isDate(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

double ValueFormat::toNumber(const QVariant &value, bool *ok)
{
    *ok = true;
    if (value.isNull() || !value.isValid())
        return 0;
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    const QString whole = value.toString();
    // The view points into whole, which must stay alive until the conversion below.
    const QStringView text = QStringView(whole).trimmed();
    if (text.isEmpty())
        return 0;
    // No number is written this long: a long text is not read through.
    constexpr qsizetype maxNumberLength = 100;
    if (text.size() > maxNumberLength)
        return *ok = false, 0;
    const double d = text.toDouble(ok);
    // Texts such as inf and nan convert without an error, so they are refused here.
    return *ok && std::isfinite(d) ? d : (*ok = false, 0);
}

QString ValueFormat::formatNumber(double value, const QString &pattern)
{
    const qsizetype first = [&] {
        for (qsizetype i = 0; i < pattern.size(); ++i)
            if (isPlaceholder(pattern.at(i)))
                return i;
        return qsizetype(-1);
    }();
    // A pattern without 0 or #, such as a date pattern, does not apply to numbers.
    if (first < 0)
        return defaultNumber(value);
    // The body runs from the first placeholder to the last placeholder, comma or point; the text
    // around it is printed as it stands.
    qsizetype last = first;
    for (qsizetype i = first; i < pattern.size(); ++i)
        if (isPlaceholder(pattern.at(i)) || pattern.at(i) == u',' || pattern.at(i) == u'.')
            last = i;
    const QString prefix = pattern.left(first);
    QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    // 0.1256 with "0.0%" becomes 12.56 and prints 12.6%.
    if (suffix.contains(u'%'))
        value *= 100;
    const qsizetype dot = body.indexOf(u'.');
    const QString decimals = dot < 0 ? QString() : body.mid(dot + 1);
    const int maxDecimals = int(decimals.count(u'0') + decimals.count(u'#'));
    const int minDecimals = int(decimals.count(u'0'));
    QString text = QString::number(std::abs(value), 'f', maxDecimals);
    // With "0.##", 2 is first written as 2.00, then loses both zeros and the bare point; 2.50
    // becomes 2.5.
    if (maxDecimals > minDecimals) {
        while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') - 1 > minDecimals)
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (body.contains(u',')) {
        qsizetype intEnd = text.indexOf(u'.');
        if (intEnd < 0)
            intEnd = text.size();
        // Works from the right so that positions still to come do not shift: 1234567.89 becomes
        // 1234,567.89, then 1,234,567.89.
        for (qsizetype i = intEnd - 3; i > 0; i -= 3)
            text.insert(i, u',');
    }
    // A value rounded to zero loses its sign: -0.001 with "0.00" prints 0.00. The minus goes
    // before the prefix, as in -¥5.
    const bool negative = value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + prefix + text + suffix;
}

QString ValueFormat::toText(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return dt.toString(format);
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                         : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    if (isNumber(value))
        return formatNumber(value.toDouble(), format);
    // Without a format, text stays as stored, so 007 keeps its zeros.
    if (!format.isEmpty()) {
        // Stored numbers and dates often arrive as text (SQLite).
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok && (format.contains(u'0') || format.contains(u'#')))
            return formatNumber(d, format);
        // Ten characters hold an ISO date, so a time after it does not spoil the parse.
        const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (date.isValid())
            return date.toString(format);
    }
    return value.toString();
}

} // namespace Rpt
