#pragma once

#include <platform/connection/SqlDialect.h>
#include <platform/core/VelmoraError.h>

#include <QString>

#include <functional>

// The aggregate expression of a computed statistics column, read through a
// grammar of its own and written anew from what it accepted, so that only
// these pieces can reach the statement:
//
//   expression := term (("+" | "-") term)*
//   term       := factor (("*" | "/") factor)*
//   factor     := ["+" | "-"] (number | "(" expression ")" | call | column)
//   call       := sum|count|avg|max|min "(" ["distinct"] expression ")"
//               | count "(" "*" ")"
//               | coalesce "(" expression ("," expression)+ ")"
//               | nullif "(" expression "," expression ")"
//               | round "(" expression ["," integer] ")"
//
// A column is one of the source's own, named only inside an aggregate;
// aggregates do not nest, and the whole holds at least one. A quotient is
// taken in decimals on both backends (SQLite divides integers as integers)
// and is empty where its divisor is zero, so one empty group cannot fail
// the whole statistic.
class AggregateExpression
{
public:
    // Its message is the reason.
    class Invalid : public Vel::VelmoraError
    {
    public:
        using VelmoraError::VelmoraError;
    };

    // The source's column, as it may be pasted (checked and quoted), or
    // empty when the source has no such column.
    using ColumnLookup = std::function<QString(const QString &name)>;

    // The expression as the statement is to hold it; throws Invalid with
    // the reason (Chinese) when the grammar does not admit it.
    static QString checked(const QString &expression, Vel::SqlDialect dialect, const ColumnLookup &column);
};
