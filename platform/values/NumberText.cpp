#include "NumberText.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace Vel {

namespace {

// What a refusal says a number looks like.
const QString expectedForm = QStringLiteral("（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）");

bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

// ASCII digits with at most one point and a leading sign: what a grid holds
// and what is mostly typed, read without the pattern (a save reads every
// number cell).
bool isPlainDecimal(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

NumberText::Reading checked(bool ok, double value)
{
    // Bound as a double, a value that reaches the limit is refused by
    // PostgreSQL and silently rounded by SQLite: neither may store it.
    if (!ok || !std::isfinite(value) || std::fabs(value) >= NumberText::limit)
        return {NumberText::Kind::Invalid, 0};
    return {NumberText::Kind::Number, value == 0 ? 0.0 : value};
}

NumberText::Reading numberOf(QStringView text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return checked(ok, value);
}

// A plain decimal read from its ASCII characters as they stand: QLocale
// compares every character with each of the locale's signs, which a save
// pays for every number cell of every line. Both round correctly, so the
// value is the same.
NumberText::Reading plainNumberOf(QStringView text)
{
    char ascii[64];
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.size() >= qsizetype(sizeof ascii))
        return numberOf(text);
    for (qsizetype i = 0; i < text.size(); ++i)
        ascii[i] = char(text[i].unicode());
    double value = 0;
    const char *end = ascii + text.size();
    const auto [stop, error] = std::from_chars(ascii, end, value);
    if (stop != end)
        return numberOf(text);
    return checked(error == std::errc(), value);
}

} // namespace

QString NumberText::toAscii(const QString &typed)
{
    QString text = typed;
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19) // full-width digits
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0E || u == 0x3002) // full-width point, ideographic full stop
            c = u'.';
        else if (u == 0xFF0C)
            c = u',';
        else if (u == 0xFF0D || u == 0x2212) // full-width minus, minus sign
            c = u'-';
        else if (u == 0xFF0B)
            c = u'+';
        else if (u == 0x3000) // ideographic blank
            c = u' ';
    }
    return text;
}

NumberText::Reading NumberText::read(const QString &typed)
{
    if (isPlainDecimal(typed))
        return plainNumberOf(typed);
    static const QRegularExpression number(QStringLiteral(
        "^[+-]?(\\d+|\\d{1,3}(,\\d{3})+)(\\.\\d*)?$|^[+-]?\\.\\d+$"));
    const QString text = toAscii(typed).trimmed();
    if (text.isEmpty())
        return {};
    if (!matches(number, text))
        return {Kind::Invalid, 0};
    return numberOf(QString(text).remove(u','));
}

QString NumberText::format(double value, int decimals)
{
    static const QRegularExpression negativeZero(QStringLiteral("^-0(\\.0*)?$"));
    QString text = QLocale::c().toString(value, 'f', decimals < 0 ? QLocale::FloatingPointShortest : decimals);
    if (matches(negativeZero, text))
        text.remove(0, 1);
    return text;
}

QString NumberText::stored(double value)
{
    QString text = format(value, storedPlaces);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString NumberText::shown(const QString &text, int decimals)
{
    const Reading reading = read(text);
    return reading.kind == Kind::Number ? format(reading.value, decimals) : text;
}

QString NumberText::cellRefusal(int row, const QString &column, const QString &text)
{
    return QStringLiteral("第%1行“%2”不是有效的数字：%3").arg(row).arg(column, text) + expectedForm;
}

QString NumberText::fieldRefusal(const QString &field, const QString &text)
{
    return QStringLiteral("“%1”不是有效的数字：%2").arg(field, text) + expectedForm;
}

} // namespace Vel
