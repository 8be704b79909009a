#pragma once

#include <QString>

// How numbers enter a formula's text and how results leave it.
class FormulaNumber
{
public:
    // Typed text as a number operand: only digits and "." are kept, a
    // leading minus sign keeps the value negative, nothing left means 0.
    // Whatever else was typed cannot reach the expression.
    static QString operand(const QString &typed);
    // A computed number as an operand; negatives in parentheses so that
    // "x^2" or "a-x" keep their meaning.
    static QString operand(double value);

    // The shortest general text of a number (up to 15 significant digits).
    static QString general(double value);
    // The integer part when there is no fraction, else the next integer
    // away from zero: 3.2 gives 4, -2.1 gives -3.
    static QString truncAway(double value);
    // Two decimals.
    static QString twoDecimals(double value);
    // A result formatted for a target by the formula's mode word.
    static QString forMode(const QString &mode, double value);
};
