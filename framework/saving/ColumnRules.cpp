#include "ColumnRules.h"

#include <platform/connection/CatalogueGeneration.h>
#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

#include <QHash>

QList<ColumnRules::Rule> ColumnRules::of(Vel::SqlConnection &connection, const QString &table)
{
    // By connection string and table, as the catalogue is kept.
    static QHash<QString, QList<Rule>> cache;
    static quint64 generation = 0;
    if (generation != Vel::CatalogueGeneration::current()) {
        cache.clear();
        generation = Vel::CatalogueGeneration::current();
    }
    const QString key = connection.connectionString() + u'\n' + table.trimmed().toLower();
    const auto cached = cache.constFind(key);
    if (cached != cache.cend())
        return *cached;

    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select col_FieldName,col_Caption,col_AllowNull,col_AllowRepeat from s_columnlib "
                            "where col_TableName=:col_TableName"));
    q.param(0).setString(table);
    q.open();
    QList<Rule> rules;
    for (q.first(); !q.eof(); q.next())
        rules.append({q.field(0).asString(), q.field(1).asString(), q.field(2).asBool(), q.field(3).asBool()});
    cache.insert(key, rules);
    return rules;
}
