/*
 * Turns one filter condition into its line for the list and into an SQL fragment that names a
 * parameter instead of holding the value.
 */
#include "SiftCondition.h"

#include <framework/data/TextMatch.h>

const QList<SiftCondition::Operator> &SiftCondition::operators()
{
    // operatorIndex is a position in this list.
    static const QList<Operator> list{
        {"等于", "=", nullptr},          {"不等于", "<>", nullptr},     {"大于", ">", nullptr},
        {"大于等于", ">=", nullptr},     {"小于", "<", nullptr},        {"小于等于", "<=", nullptr},
        {"包含", "like", "%%1%"},        {"开头是", "like", "%1%"},
    };
    return list;
}

QString SiftCondition::text() const
{
    return QStringLiteral("%1 %2 %3").arg(caption, QString::fromUtf8(operators().at(operatorIndex).caption), typed);
}

QString SiftCondition::sql(const QString &parameter) const
{
    const Operator &op = operators().at(operatorIndex);
    if (op.pattern)
        return TextMatch::like(operand, parameter);
    // Operator 3 on operand X with parameter p2 gives "X >= :p2".
    return QStringLiteral("%1 %2 :%3").arg(operand, QLatin1String(op.sql), parameter);
}
