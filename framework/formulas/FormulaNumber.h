#pragma once

#include <QString>

// How numbers enter a formula's text and how results leave it.
class FormulaNumber
{
public:
    // The one reading of a cell's or control's text in formulas, column
    // totals and mixed products: a typed number (NumberText, full-width
    // digits included) reads as itself; other text keeps only digits and
    // ".", a leading minus sign keeps the value negative; nothing left, or a
    // remainder that is still no number ("1.2.3"), is 0. A letter is dropped like a unit,
    // so "1e3" is 13, as the loose reading of saved numbers has it too.
    static double value(const QString &typed);
    // Typed text as a number operand, read by value(); whatever else was
    // typed cannot reach the expression.
    static QString operand(const QString &typed);
    // A computed number as an operand; negatives in parentheses so that
    // "x^2" or "a-x" keep their meaning.
    static QString operand(double value);

    // The number an operand's text carries once the parser reads it back:
    // the value rounded to the digits operand() writes. Not finite when the
    // value is not.
    static double operandValue(const QString &typed);
    static double operandValue(double value);

    // The shortest general text of a number (up to 15 significant digits),
    // as an operand; an exponent is fine there.
    static QString general(double value);
    // The integer part when there is no fraction, else the next integer
    // away from zero: 3.2 gives 4, -2.1 gives -3.
    static QString truncAway(double value);
    // Two decimals.
    static QString twoDecimals(double value);
    // A result formatted for a target by the formula's mode word; without
    // one, in plain decimal form with the target's places (decimals), or as
    // a number column keeps it when the target declares none.
    static QString forMode(const QString &mode, double value, int decimals);
};
