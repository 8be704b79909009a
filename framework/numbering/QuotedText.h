#pragma once

#include <QString>

// Text in single or double quotes inside a date or number picture, copied
// as it stands; an unclosed quote runs to the end.
class QuotedText
{
public:
    static bool startsAt(const QString &picture, qsizetype at);
    // The quoted text starting at the quote at 'at'; moves 'at' past it.
    static QString take(const QString &picture, qsizetype &at);
};
