#pragma once

#include "ReportsExport.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace Rpt {

class ExpressionContext;
struct ExpressionNode;

// A parsed expression: fields (Master."b_name" or Master.b_name), numbers,
// 'text', arithmetic, comparison, and/or/not, function calls, variables and
// the aggregates SUM, COUNT, AVG, MIN, MAX. Pure: it can only read what the
// context hands it and call the registered functions.
class VELMORA_REPORTS_EXPORT Expression
{
public:
    enum class Aggregate { Sum, Count, Avg, Min, Max };

    // The longest text an expression may make or read (characters); a
    // longer one is an error of the expression.
    static constexpr qsizetype maxTextLength = 1024 * 1024;
    static QString textTooLong();

    struct AggregateCall
    {
        const void *key = nullptr;
        Aggregate function = Aggregate::Sum;
        std::shared_ptr<const ExpressionNode> argument; // null for COUNT()
        QString dataSet; // the data set whose rows feed it (the argument's first field)
    };

    Expression();
    // Throws ReportError naming the expression for bad syntax or an unknown function.
    static Expression parse(const QString &text);

    QString text() const { return m_text; }
    // Throws ReportError naming the expression on a failed evaluation.
    QVariant evaluate(const ExpressionContext &context) const;
    QList<AggregateCall> aggregates() const;
    // Evaluates an aggregate's argument for the current row.
    QVariant evaluateArgument(const AggregateCall &call, const ExpressionContext &context) const;
    bool usesVariable(const QString &name) const;

private:
    QString m_text;
    std::shared_ptr<const ExpressionNode> m_root;
};

} // namespace Rpt
