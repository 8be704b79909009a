#pragma once

#include <QString>
#include <QVariant>

// One condition of the filter: a checked column, an operator of the fixed
// list, and the value bound for it.
struct SiftCondition
{
    struct Operator
    {
        const char *caption;
        const char *sql;
        const char *pattern; // how a LIKE wraps the literal value; null for comparisons
    };

    static const QList<Operator> &operators();

    QString caption;  // as the list shows it
    QString operand;  // the column, checked, ready for the statement
    int operatorIndex = 0;
    QString typed;   // the value as typed, for the list
    QVariant value;  // the value as bound

    QString text() const;
    QString sql(const QString &parameter) const;
};
