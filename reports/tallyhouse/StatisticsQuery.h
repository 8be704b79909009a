#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

namespace Vel {
class SqlConnection;
}

// A statistic's statement: SELECT ... FROM source WHERE ... GROUP BY ...
// HAVING ... ORDER BY ..., assembled from the configuration of the source
// (s_reporttitle, s_groupcollib) and the user's condition rows.
//
// Only what the configuration names reaches the statement text, and only
// after it was found among the source's real columns: plain columns,
// aggregate expressions as AggregateExpression admits them, aliases that
// are plain names. Operators and connectives come
// from fixed lists; every value the user typed is a bound parameter.
class StatisticsQuery
{
public:
    // A refused condition or configuration; the message names the row.
    class Refused : public std::runtime_error
    {
    public:
        explicit Refused(const QString &message);
        QString message() const;
    };

    struct Condition
    {
        QString caption; // field caption as the pick list offers it
        QString symbol;  // operator
        QString value;   // typed value
        QString logic;   // "And" or "or"; joins the row to the next
    };

    struct Statement
    {
        QStringList lines;
        QVariantList values; // of the placeholders, in order
        QString groupName;
        QString title;
    };

    static const QStringList filterSymbols; // "=", ">", ">=", "<", "<=", "<>", "like"
    static const QStringList sumSymbols;    // the same without "like"
    static const QStringList logics;        // "And", "or"

    StatisticsQuery(Vel::SqlConnection *connection, const QString &source);

    // The column set of the filter fields: "father" for the line views
    // (names starting with "v"), "b_id" for the document tables.
    QString filterSet() const;
    QStringList groupCaptions() const;
    // Plain fields offered as filters, in their search order.
    QStringList filterCaptions() const;
    // Computed fields offered as group conditions.
    QStringList sumCaptions() const;

    // Throws Refused for input that cannot become a statement, and
    // Vel::DatabaseError when the configuration cannot be read.
    Statement build(const QString &groupCaption, const QList<Condition> &filters,
                    const QList<Condition> &sums) const;

private:
    struct Column
    {
        QString field;
        QString expression; // empty for a plain column
    };

    QString checkedColumn(const QString &field) const;
    // The aggregate expression written anew from its checked parts.
    QString checkedAggregate(const QString &expression, const QString &owner) const;
    QList<Column> groupColumns(const QString &groupName) const;
    // The field behind a caption of the pick lists: a plain filter field, or
    // a computed field of the "b_id" set. Empty when there is none.
    QString fieldOfCaption(const QString &caption, bool computed) const;
    QString expressionOf(const QString &computedField) const;
    // " and"/" or" after a row; nothing after the last one.
    static QString joiner(const Condition &row, int number, bool last);
    // Binds the typed value by the column's type.
    QVariant filterValue(const QString &field, const Condition &row, int number) const;

    Vel::SqlConnection *m_connection;
    QString m_source;
};
