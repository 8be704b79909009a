/*
 * Converts between typed text, doubles and the number texts a formula works with. value() reads
 * what was typed, operand() turns it into text that can stand inside an expression, and forMode()
 * picks the output format for a result. The three formats share unsignedZero().
 */
#include "FormulaNumber.h"

#include <platform/NumberText.h>

#include <QLocale>

#include <cmath>

namespace {

// No "-0" in a target.
double unsignedZero(double value)
{
    return value == 0 ? 0.0 : value;
}

} // namespace

double FormulaNumber::value(const QString &typed)
{
    const Vel::NumberText::Reading typedNumber = Vel::NumberText::read(typed);
    if (typedNumber.kind == Vel::NumberText::Kind::Number)
        return typedNumber.value;
    QString digits;
    // Reached only when the text did not read as a number: "-12a3" is then reduced to "123" and
    // returns -123, while "1.2.3" does not convert and returns 0.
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
    // For -2.1, trunc gives -2 and the step of -1 gives -3; 5 is already whole and stays.
    const double away = whole == value ? whole : whole + (value < 0 ? -1 : 1);
    return QString::number(unsignedZero(away), 'f', 0);
}

QString FormulaNumber::twoDecimals(double value)
{
    return QString::number(unsignedZero(value), 'f', 2);
}

QString FormulaNumber::forMode(const QString &mode, double value)
{
    if (mode == QLatin1String("TRUNCEX"))
        return truncAway(value);
    if (mode == QLatin1String("FORMAT2"))
        return twoDecimals(value);
    return general(value);
}
