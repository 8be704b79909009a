#pragma once

#include <QString>

// Formats a whole number with a number picture as the numbering rules write
// it: 0 is a digit always shown, # a digit shown only when significant, a
// comma groups thousands, a point places the decimal point, quoted text is
// copied. Digits beyond the picture are never cut ("0000" gives 10000).
// An empty picture gives the plain value.
class NumberPicture
{
public:
    static QString format(const QString &picture, qint64 value);
    // The text the picture puts before the first digit ("'No.'0000": "No.").
    static QString leadingText(const QString &picture);
};
