#include "FormulaParser.h"

#include <muParser.h>

#include <cmath>

FormulaParser::FormulaParser()
    : m_parser(std::make_unique<mu::Parser>())
{
}

FormulaParser::~FormulaParser() = default;

// Parses expression (when given) and evaluates the parser's expression.
std::optional<double> FormulaParser::run(mu::Parser &parser, const QString *expression)
{
    m_error.clear();
    try {
        if (expression)
            parser.SetExpr(expression->toStdString());
        return parser.Eval();
    } catch (const mu::Parser::exception_type &e) {
        m_error = QString::fromStdString(e.GetMsg());
        return std::nullopt;
    }
}

std::optional<double> FormulaParser::finite(std::optional<double> value)
{
    if (value && !std::isfinite(*value)) {
        m_error = QStringLiteral("计算结果无效 (除数为零?)");
        return std::nullopt;
    }
    return value;
}

std::optional<double> FormulaParser::evaluate(const QString &expression)
{
    return finite(run(*m_parser, &expression));
}

bool FormulaParser::checkSyntax(const QString &expression)
{
    return run(*m_parser, &expression).has_value();
}

QString FormulaParser::variableName(int index)
{
    // Lower case: a formula's own names are upper-cased, so none can meet it.
    return QStringLiteral("v%1").arg(index);
}

void FormulaParser::compile(const QString &expression, const double *values, int count)
{
    m_compiled = std::make_unique<mu::Parser>();
    // Without the optimiser the operations run as written, as they do on
    // literal numbers (x^3 would otherwise become x*x*x, rounded twice).
    m_compiled->EnableOptimizer(false);
    m_compiledBroken = false;
    m_compiledError.clear();
    try {
        for (int i = 0; i < count; ++i)
            m_compiled->DefineVar(variableName(i).toStdString(), const_cast<double *>(values + i));
        m_compiled->SetExpr(expression.toStdString());
    } catch (const mu::Parser::exception_type &e) {
        m_compiledBroken = true;
        m_compiledError = QString::fromStdString(e.GetMsg());
    }
}

std::optional<double> FormulaParser::evaluateCompiled()
{
    // The first evaluation parses; a syntax error stays one whatever the
    // values, so it is not parsed again.
    if (!m_compiled || m_compiledBroken) {
        m_error = m_compiledError;
        return std::nullopt;
    }
    const std::optional<double> value = run(*m_compiled, nullptr);
    if (!value) {
        m_compiledBroken = true;
        m_compiledError = m_error;
    }
    return finite(value);
}
