#pragma once

#include <platform/core/PlatformExport.h>

#include <QString>
#include <QStringView>
#include <QVariant>

namespace Vel {

// A sum of decimal values kept exactly: each value is read as the decimal
// it shows (a double by its shortest text), so a column of cents sums to
// whole cents however many rows it has. At most 18 decimals are kept; a sum
// beyond the exact range goes on in binary floating point.
class VELMORA_PLATFORM_EXPORT DecimalSum
{
public:
    // Adds a number, or a text that reads as one; anything else (NULL,
    // other text) adds nothing. Returns whether the value was a number.
    bool add(const QVariant &value);
    bool addText(QStringView text);
    void add(const DecimalSum &other);

    // The sum rounded half away from zero to the decimals, as "1234.50".
    QString text(int decimals) const;

private:
    void addScaled(__int128 mantissa, int scale);
    void rescale(int scale);

    __int128 m_mantissa = 0; // the sum times 10^m_scale
    int m_scale = 0;
    double m_approx = 0; // the same sum in binary, for when m_inexact
    bool m_inexact = false;
};

} // namespace Vel
