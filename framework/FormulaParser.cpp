/*
 * Evaluates arithmetic expressions with muParser and turns its exceptions into an empty result
 * plus an error text; evaluate() and checkSyntax() share run().
 */
#include "FormulaParser.h"

#include <muParser.h>

#include <cmath>

FormulaParser::FormulaParser()
    : m_parser(std::make_unique<mu::Parser>())
{
}

FormulaParser::~FormulaParser() = default;

std::optional<double> FormulaParser::run(const QString &expression)
{
    m_error.clear();
    try {
        m_parser->SetExpr(expression.toStdString());
        return m_parser->Eval();
    } catch (const mu::Parser::exception_type &e) {
        m_error = QString::fromStdString(e.GetMsg());
        return std::nullopt;
    }
}

std::optional<double> FormulaParser::evaluate(const QString &expression)
{
    const std::optional<double> value = run(expression);
    // Tested here and not in run(), so that checkSyntax() accepts an expression whose present
    // value is infinite or not a number.
    if (value && !std::isfinite(*value)) {
        m_error = QStringLiteral("计算结果无效 (除数为零?)");
        return std::nullopt;
    }
    return value;
}

bool FormulaParser::checkSyntax(const QString &expression)
{
    return run(expression).has_value();
}
