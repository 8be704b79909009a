#include "FormulaNumber.h"

#include <platform/values/NumberText.h>

#include <QLocale>

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// No "-0" in a target.
double unsignedZero(double value)
{
    return value == 0 ? 0.0 : value;
}

// The number of plain decimal text ("12", "-0.5", ".5", "3."): digits with
// at most one point and an optional sign, as a typed number reads; with
// significant set to how many digits follow the leading zeros. Null for
// any other text.
std::optional<double> plainDecimal(const QString &typed, int *significant)
{
    qsizetype i = 0;
    const qsizetype n = typed.size();
    if (n > 0 && (typed.at(0) == u'-' || typed.at(0) == u'+'))
        ++i;
    int digits = 0;
    int counted = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = typed.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            ++digits;
            if (counted > 0 || c != u'0')
                ++counted;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    static const QLocale c = QLocale::c();
    bool ok = false;
    const double number = c.toDouble(typed, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    *significant = counted;
    return number;
}

} // namespace

double FormulaNumber::value(const QString &typed)
{
    int significant = 0;
    if (const std::optional<double> plain = plainDecimal(typed, &significant))
        return unsignedZero(*plain); // what the typed reading below gives, sooner
    const Vel::NumberText::Reading typedNumber = Vel::NumberText::read(typed);
    if (typedNumber.kind == Vel::NumberText::Kind::Number)
        return typedNumber.value;
    QString digits;
    for (QChar c : typed) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            digits += c;
    }
    bool ok = false;
    const double number = QLocale::c().toDouble(digits, &ok);
    if (!ok)
        return 0;
    return typed.trimmed().startsWith(u'-') ? -number : number;
}

double FormulaNumber::operandValue(const QString &typed)
{
    // Up to 15 digits a normal number reads back as itself: the common case
    // needs no rounding.
    int significant = 0;
    const std::optional<double> plain = plainDecimal(typed, &significant);
    if (plain && significant <= 15 && (*plain == 0 || std::fabs(*plain) >= 1e-300))
        return unsignedZero(*plain);
    return operandValue(value(typed));
}

double FormulaNumber::operandValue(double value)
{
    value = unsignedZero(value);
    if (!std::isfinite(value) || (value == std::trunc(value) && std::fabs(value) < 1e15))
        return value;
    // general()'s 15 significant digits, read back.
    char text[32];
    const std::to_chars_result printed = std::to_chars(text, text + sizeof text, value,
                                                       std::chars_format::general, 15);
    double read = value;
    std::from_chars(text, printed.ptr, read);
    return read;
}

QString FormulaNumber::operand(const QString &typed)
{
    return operand(value(typed));
}

QString FormulaNumber::operand(double value)
{
    const QString text = general(value);
    return value < 0 ? QStringLiteral("(%1)").arg(text) : text;
}

QString FormulaNumber::general(double value)
{
    return QString::number(unsignedZero(value), 'g', 15);
}

QString FormulaNumber::truncAway(double value)
{
    const double whole = std::trunc(value);
    const double away = whole == value ? whole : whole + (value < 0 ? -1 : 1);
    return QString::number(unsignedZero(away), 'f', 0);
}

QString FormulaNumber::twoDecimals(double value)
{
    return QString::number(unsignedZero(value), 'f', 2);
}

QString FormulaNumber::forMode(const QString &mode, double value, int decimals)
{
    if (mode == QLatin1String("TRUNCEX"))
        return truncAway(value);
    if (mode == QLatin1String("FORMAT2"))
        return twoDecimals(value);
    // A clerk saves what a formula wrote: "5e-05" would be refused there.
    return decimals >= 0 ? Vel::NumberText::format(value, decimals) : Vel::NumberText::stored(value);
}
