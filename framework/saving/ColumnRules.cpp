/*
 * Loads one table's field rules from s_columnlib and hands them out through a cache shared by the
 * process.
 */
#include "ColumnRules.h"

#include <platform/connection/CatalogueCache.h>
#include <platform/sql/SqlQuery.h>

QList<ColumnRules::Rule> ColumnRules::of(Vel::SqlConnection &connection, const QString &table)
{
    static Vel::CatalogueCache<QList<Rule>> cache;
    return cache.value(connection, table, [&] {
        Vel::SqlQuery q(&connection);
        q.setSql(QStringLiteral("select col_FieldName,col_Caption,col_AllowNull,col_AllowRepeat from s_columnlib "
                                "where col_TableName=:col_TableName"));
        q.param(0).setString(table);
        q.open();
        QList<Rule> rules;
        // Rule is filled by position, so the select list must keep the order of its members.
        for (q.first(); !q.eof(); q.next())
            rules.append({q.field(0).asString(), q.field(1).asString(), q.field(2).asBool(), q.field(3).asBool()});
        return rules;
    });
}
