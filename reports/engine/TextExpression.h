#pragma once

#include "Expression.h"
#include "ReportsExport.h"

#include <QList>

namespace Rpt {

// A printed text with [expression] parts: "客户：[Master."b_name"]".
// "[[" prints one "[".
class VELMORA_REPORTS_EXPORT TextExpression
{
public:
    TextExpression() = default;
    // Throws ReportError for an unclosed bracket or a bad expression.
    static TextExpression parse(const QString &text);

    bool isEmpty() const { return m_parts.isEmpty(); }
    bool isConstant() const;
    // Each expression's value is written with the format (numbers, dates).
    QString evaluate(const ExpressionContext &context, const QString &format = {}) const;
    // HTML: literal parts are kept as written, values are escaped.
    QString evaluateHtml(const ExpressionContext &context, const QString &format = {}) const;
    QList<Expression> expressions() const;
    bool usesVariable(const QString &name) const;

private:
    struct Part
    {
        QString literal;
        Expression expression;
        bool isExpression = false;
    };
    QString evaluate(const ExpressionContext &context, const QString &format, bool html) const;
    QList<Part> m_parts;
};

} // namespace Rpt
