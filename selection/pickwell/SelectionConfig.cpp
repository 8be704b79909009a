/*
 * Reads the stored settings of one selection view through a query object lent by the caller: the
 * base statement, the grid columns and the field mapping. Each read goes through openFor, which
 * reuses that query and binds the selection id. The results are copied into plain values, so they
 * stay usable after the next read replaces the rows.
 */
#include "SelectionConfig.h"

#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

namespace {

void openFor(Vel::SqlQuery &query, const QString &sql, const QString &selectId)
{
    // The query may still hold the rows of the previous read, so it is closed before its text
    // changes.
    query.close();
    query.setSql(sql);
    query.paramByName(QStringLiteral("selectid")).setString(selectId);
    query.open();
}

} // namespace

SelectionConfig::Statement SelectionConfig::statement(Vel::SqlQuery &query, const QString &selectId)
{
    openFor(query, QStringLiteral("select selectsql, orderfield from s_selectsql where selectid=:selectid"), selectId);
    const QString sql = query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("selectsql")).asString();
    // Text of blanks alone trims to empty and throws just as a missing row does.
    if (sql.trimmed().isEmpty())
        throw Vel::DatabaseError(QStringLiteral("选取视图“%1”还未配置查询语句，请与系统管理员联系").arg(selectId));
    Statement statement;
    statement.lines = sql.split(u'\n');
    statement.orderField = query.fieldByName(QStringLiteral("orderfield")).asString();
    return statement;
}

QList<QueryGridColumn> SelectionConfig::columns(Vel::SqlQuery &query, const QString &selectId)
{
    openFor(query,
            QStringLiteral("select col_field, col_caption, col_width, col_visible from s_selectcolumnlib"
                           " where selectid=:selectid order by col_position, col_field"),
            selectId);
    // The field numbers 0 to 3 follow the order of the select list above.
    QList<QueryGridColumn> columns;
    for (query.first(); !query.eof(); query.next()) {
        columns.append({query.field(0).asString(), query.field(1).asString(), int(query.field(2).asInteger()),
                        query.field(3).asBool()});
    }
    return columns;
}

QList<SelectionMapping> SelectionConfig::mapping(Vel::SqlQuery &query, const QString &selectId)
{
    openFor(query, QStringLiteral("select SourceField, Destination from s_selectdatamap where selectid=:selectid"),
            selectId);
    QList<SelectionMapping> mapping;
    for (query.first(); !query.eof(); query.next())
        mapping.append({query.field(0).asString(), query.field(1).asString()});
    return mapping;
}
