/*
 * Sums decimals as a 128-bit integer with a power-of-ten scale, beside a running double of the
 * same sum. Each value is first turned into a mantissa and scale of its own; addScaled then brings
 * both sides to the larger scale and adds them. Once a step would leave the exact range, m_inexact
 * is set for good, and text writes the double instead of the mantissa. An accepted value must
 * therefore go into m_approx too, even while the sum is still exact.
 */
#include "DecimalSum.h"

#include <QLocale>

#include <cmath>

namespace Vel {

namespace {

constexpr int MaxScale = 18;
constexpr __int128 Limit = __int128(1) << 120; // headroom below the type's range

__int128 power10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

bool DecimalSum::add(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        addScaled(value.toLongLong(), 0);
        m_approx += value.toDouble();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A NaN or an infinity would stay in m_approx for good, so it is refused before anything
        // is added.
        if (!std::isfinite(d))
            return false;
        return addText(QString::number(d, 'f', QLocale::FloatingPointShortest));
    }
    case QMetaType::QString:
        return addText(*static_cast<const QString *>(value.constData()));
    case QMetaType::QByteArray:
        return addText(QString::fromLatin1(value.toByteArray()));
    default:
        return false;
    }
}

// Reads sign, digits and exponent in one pass and changes the sum only after the whole text is
// accepted. "-12.50" gives 1250 at scale 2, negated at the end. "1.5e3" gives 15 at scale 1; the
// exponent makes the scale -2, and two multiplications bring it to 1500 at scale 0.
bool DecimalSum::addText(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    __int128 mantissa = 0;
    int scale = 0;
    int digits = 0;
    int dropped = 0; // decimals beyond MaxScale, the first of them rounds
    bool point = false;
    bool roundUp = false;
    bool tooLong = false; // more digits than the exact range holds
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++digits;
        const int digit = c.unicode() - u'0';
        if (point && scale == MaxScale) {
            if (dropped++ == 0)
                roundUp = digit >= 5;
            continue;
        }
        // Tested before multiplying, so the mantissa cannot overflow. The loop still runs on,
        // since the rest of the text must prove to be a number.
        if (mantissa > Limit / 10) {
            tooLong = true;
            continue;
        }
        mantissa = mantissa * 10 + digit;
        if (point)
            ++scale;
    }
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        bool ok = false;
        exponent = text.mid(i + 1).toInt(&ok);
        if (!ok)
            return false;
        i = text.size();
    }
    if (digits == 0 || i != text.size())
        return false;
    m_approx += text.toDouble();
    if (tooLong) {
        m_inexact = true;
        return true;
    }
    if (roundUp)
        ++mantissa;
    scale -= exponent;
    while (scale < 0) {
        if (mantissa > Limit / 10) {
            m_inexact = true;
            break;
        }
        mantissa *= 10;
        ++scale;
    }
    // The digit loop stops at MaxScale, so only a negative exponent leads here: "1.25e-17" arrives
    // as 125 at scale 19 and leaves as 13 at scale 18.
    while (scale > MaxScale) {
        mantissa = (mantissa + 5) / 10;
        --scale;
    }
    if (!m_inexact)
        addScaled(negative ? -mantissa : mantissa, scale);
    return true;
}

// The flag is merged before the mantissas, so addScaled does nothing when either sum is inexact,
// and a stale mantissa is never added.
void DecimalSum::add(const DecimalSum &other)
{
    m_approx += other.m_approx;
    m_inexact = m_inexact || other.m_inexact;
    addScaled(other.m_mantissa, other.m_scale);
}

// Only ever raises the scale, which leaves the value as it is: 5 at scale 0 becomes 500 at scale
// 2, ready for 25 hundredths to be added.
void DecimalSum::rescale(int scale)
{
    while (m_scale < scale && !m_inexact) {
        if (m_mantissa > Limit / 10 || m_mantissa < -Limit / 10)
            m_inexact = true;
        else {
            m_mantissa *= 10;
            ++m_scale;
        }
    }
}

void DecimalSum::addScaled(__int128 mantissa, int scale)
{
    if (m_inexact)
        return;
    rescale(scale);
    while (scale < m_scale) {
        if (mantissa > Limit / 10 || mantissa < -Limit / 10) {
            m_inexact = true;
            return;
        }
        mantissa *= 10;
        ++scale;
    }
    // Both sides are about Limit at most, so their sum still fits the type and can be tested after
    // the addition.
    m_mantissa += mantissa;
    if (m_mantissa > Limit || m_mantissa < -Limit)
        m_inexact = true;
}

QString DecimalSum::text(int decimals) const
{
    if (m_inexact)
        return QString::number(m_approx, 'f', decimals);
    __int128 value = m_mantissa;
    int scale = m_scale;
    const bool negative = value < 0;
    if (negative)
        value = -value;
    // The sign is off by now, so adding half the divisor rounds away from zero on both sides:
    // 2.345 to two decimals is (2345 + 5) / 10 = 235.
    if (scale > decimals) {
        const __int128 divisor = power10(scale - decimals);
        value = (value + divisor / 2) / divisor;
    } else {
        value *= power10(decimals - scale);
    }
    const bool zero = value == 0;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value > 0);
    // Keeps at least one digit before the point: 5 with two decimals is padded to "005" and
    // becomes "0.05".
    while (digits.size() <= decimals)
        digits.prepend(u'0');
    if (decimals > 0)
        digits.insert(digits.size() - decimals, u'.');
    // A negative sum that rounds to nothing, such as -0.004 to two decimals, is written "0.00"
    // without a sign.
    if (negative && !zero)
        digits.prepend(u'-');
    return digits;
}

} // namespace Vel
