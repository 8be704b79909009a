/*
 * Creates the indexes for text search on the columns that s_columnlib marks as searchable. The
 * marked columns are first narrowed to text columns of base tables, then each table gets trigram
 * indexes on PostgreSQL or a full-text table with triggers on SQLite. The tables and the rows of
 * s_columnlib must be there beforehand. The statements do not allow for existing indexes, so this
 * runs once for a new schema.
 */
#include "SearchIndexes.h"

#include <framework/data/TextMatch.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

#include <QMap>
#include <QSqlDriver>

namespace {

// Base tables only: a view has no rows of its own to index.
bool isBaseTable(Vel::SqlConnection &connection, const QString &table)
{
    Vel::SqlQuery q(&connection);
    q.setSql(connection.dialect() == Vel::SqlDialect::SQLite
                 ? QStringLiteral("select 1 from sqlite_master where type = 'table' and lower(name) = :t")
                 : QStringLiteral("select 1 from information_schema.tables where table_schema = current_schema()"
                                  " and table_type = 'BASE TABLE' and table_name = :t"));
    // The name must come in lower case, as searchedColumns delivers it; both queries compare it
    // with a lower-case name.
    q.paramByName(QStringLiteral("t")).setString(table);
    q.open();
    return !q.eof();
}

// The searched text columns of each base table, as the catalogue spells them.
QMap<QString, QStringList> searchedColumns(Vel::SqlConnection &connection)
{
    Vel::SqlQuery q(&connection);
    // Lower case together with distinct keeps entries that differ only in case from indexing a
    // column twice. An entry whose col_cansearch is null is left out, too.
    q.setSql(QStringLiteral("select distinct lower(col_TableName), lower(col_FieldName) from s_columnlib"
                            " where col_cansearch <> 0 order by 1, 2"));
    q.open();
    QMap<QString, QStringList> columns;
    for (; !q.eof(); q.next()) {
        const QString table = q.field(0).asString();
        const QString column = q.field(1).asString();
        if (!isBaseTable(connection, table))
            continue;
        for (const Vel::ColumnInfo &info : connection.tableColumns(table)) {
            // An entry for an unknown or non-text column is passed over. The table enters the map
            // only with its first usable column, so the column lists are not empty.
            if (info.name.compare(column, Qt::CaseInsensitive) == 0 && info.type == Vel::FieldType::String)
                columns[table] << connection.checkedColumn(table, info.name);
        }
    }
    return columns;
}

QStringList postgresIndexes(Vel::SqlConnection &connection, const QString &table, const QStringList &columns)
{
    QStringList statements;
    const QString checked = connection.checkedTable(table);
    for (const QString &column : columns) {
        // Quotes around the column are taken off before the name is built and escaped as a whole:
        // b_user and b_name give b_user_b_name_trgm.
        const QString name = connection.database().driver()->escapeIdentifier(
            QStringLiteral("%1_%2_trgm").arg(table, QString(column).remove(u'"')), QSqlDriver::TableName);
        // gin_trgm_ops works on text, whereas the schema's text columns are citext, hence the
        // cast. A query must use the same cast expression to benefit from the index.
        statements << QStringLiteral("create index %1 on %2 using gin ((CAST(%3 AS text)) gin_trgm_ops)")
                          .arg(name, checked, column);
    }
    return statements;
}

QStringList sqliteIndex(Vel::SqlConnection &connection, const QString &table, const QStringList &columns)
{
    const QString checked = connection.checkedTable(table);
    const QString search = TextMatch::searchTable(table);
    const auto values = [&columns](const QString &row) {
        QStringList list;
        for (const QString &column : columns)
            list << row + u'.' + column;
        return list.join(u',');
    };
    const QString names = columns.join(u',');
    const QString insert = QStringLiteral("insert into %1 (rowid,%2) values (new.rowid,%3);").arg(search, names, values(QStringLiteral("new")));
    // With external content FTS5 does not keep the column values itself, so its 'delete' command
    // must be given the old ones to find the entries to remove.
    const QString remove = QStringLiteral("insert into %1 (%1,rowid,%2) values ('delete',old.rowid,%3);")
                               .arg(search, names, values(QStringLiteral("old")));
    // The table comes first because the triggers write to it. On update the old entry is removed
    // before the new one is added under the same rowid. The final 'rebuild' takes in the rows
    // already present, since the triggers see only later changes. The trigram tokenizer finds no
    // match for search terms shorter than three characters.
    return {
        QStringLiteral("create virtual table %1 using fts5(%2, content=%3, content_rowid='rowid', tokenize='trigram')")
            .arg(search, names, checked),
        QStringLiteral("create trigger %1_ai after insert on %2 begin %3 end").arg(search, checked, insert),
        QStringLiteral("create trigger %1_ad after delete on %2 begin %3 end").arg(search, checked, remove),
        QStringLiteral("create trigger %1_au after update on %2 begin %3 %4 end").arg(search, checked, remove, insert),
        QStringLiteral("insert into %1 (%1) values ('rebuild')").arg(search),
    };
}

} // namespace

void SearchIndexes::create(Vel::SqlConnection &connection)
{
    const QMap<QString, QStringList> columns = searchedColumns(connection);
    Vel::SqlQuery q(&connection);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        const QStringList statements = connection.dialect() == Vel::SqlDialect::PostgreSQL
            ? postgresIndexes(connection, it.key(), it.value())
            : sqliteIndex(connection, it.key(), it.value());
        for (const QString &sql : statements) {
            q.setSql(sql);
            q.execSql();
        }
    }
    // The statements above may have added tables, which a catalogue read earlier would not show.
    connection.forgetCatalogue();
}
