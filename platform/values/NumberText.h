// platform/values: values as read, written and shown: numbers, dates, decimal sums, field types, fetched row pages.
#pragma once

#include <platform/core/PlatformExport.h>

#include <QString>

namespace Vel {

// The one reading of a number a user typed into a number cell or field:
// digits with at most one point and an optional leading sign; full-width
// digits, point, signs and comma (from a Chinese input method) count as
// their ASCII forms; commas only between groups of three digits before the
// point ("1,234.5"). Anything else (letters, "3,50", "1e3", two points) is
// no number, and so is a number no number column holds. Stored text is read
// loosely elsewhere; this is for typing.
class VELMORA_PLATFORM_EXPORT NumberText
{
public:
    // The number columns are numeric(18,4): fourteen digits before the
    // point and four after it, on either backend.
    static constexpr int storedPlaces = 4;
    static constexpr double limit = 1e14;

    enum class Kind { Empty, Number, Invalid };
    struct Reading
    {
        Kind kind = Kind::Empty;
        double value = 0;
    };

    // Full-width digits, point, signs and comma replaced one for one.
    static QString toAscii(const QString &typed);
    // Blanks around the text are ignored; blanks only read as empty.
    static Reading read(const QString &typed);

    // A number as its column shows it: with decimals places, or in the
    // shortest plain form when decimals is negative. Never an exponent.
    static QString format(double value, int decimals);
    // A number as a number column keeps it: up to storedPlaces places, no
    // trailing zeros, never an exponent.
    static QString stored(double value);
    // A text that reads as a number, formatted so; any other text as it is.
    static QString shown(const QString &text, int decimals);

    // The refusals of a text that is no number, saying what one looks
    // like: in a grid's cell (row from 1) and in a form's field.
    static QString cellRefusal(int row, const QString &column, const QString &text);
    static QString fieldRefusal(const QString &field, const QString &text);
};

} // namespace Vel
