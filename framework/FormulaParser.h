#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace mu {
class Parser;
}

// The arithmetic under the formula engine: decimal numbers, operators,
// parentheses and the parser's built-in functions. A result that is not a
// finite number (a division by zero) counts as an error, so no target ever
// receives "inf" or "nan".
class FormulaParser
{
public:
    FormulaParser();
    ~FormulaParser();

    std::optional<double> evaluate(const QString &expression);
    // Only whether the expression parses; its value may be anything.
    bool checkSyntax(const QString &expression);
    // Why the last evaluate() or checkSyntax() failed.
    QString errorText() const { return m_error; }

private:
    std::optional<double> run(const QString &expression);

    std::unique_ptr<mu::Parser> m_parser;
    QString m_error;
};
