#pragma once

#include <QString>

// The report functions this library adds to every template: REPLICATE and
// MONEYTOUSD (an amount in US-dollar words for export documents).
class TMyFunctionLibrary
{
public:
    // Adds both functions to the report engine; safe to call again.
    static void registerFunctions();

    // The text repeated count times; empty for a count of 0 or less.
    // Throws Rpt::ReportError for a result that would be unreasonably long.
    static QString ReplicateText(const QString &text, double count);
    // "SAY TOTAL USD ... ONLY." for an amount given as text. Throws
    // Rpt::ReportError for a text that is no number, a negative amount or
    // one of ten or more integer digits.
    static QString MoneyToUsdWords(const QString &amount);
    // The words of a string of up to nine decimal digits.
    static QString NumberToEnglishWords(const QString &digits);
};
