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
    // Why the last evaluate(), checkSyntax() or evaluateCompiled() failed.
    QString errorText() const { return m_error; }

    // An expression parsed once and then evaluated many times: its names
    // variableName(0) .. variableName(count - 1) read values[0 .. count - 1]
    // afresh at every evaluateCompiled(). values must stay in place while
    // the expression is in use. Values rounded by FormulaNumber::operandValue()
    // give the same result, to the last bit, as their operand texts put into
    // evaluate().
    void compile(const QString &expression, const double *values, int count);
    std::optional<double> evaluateCompiled();
    static QString variableName(int index);

private:
    std::optional<double> run(mu::Parser &parser, const QString *expression);
    std::optional<double> finite(std::optional<double> value);

    std::unique_ptr<mu::Parser> m_parser;
    std::unique_ptr<mu::Parser> m_compiled;
    bool m_compiledBroken = false;
    QString m_compiledError;
    QString m_error;
};
