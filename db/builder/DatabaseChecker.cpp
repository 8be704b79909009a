/*
 * Walks through the source's statements, asks the connection's catalogue for the columns of each
 * table or view, and collects one message per difference. It reads only and goes on after a
 * difference, so one run reports them together.
 */
#include "DatabaseChecker.h"

#include "DialectWriter.h"

#include <platform/connection/SqlConnection.h>

QStringList DatabaseChecker::check(Vel::SqlConnection &connection) const
{
    QStringList problems;
    connection.forgetCatalogue();
    for (const SchemaSource::Statement &st : m_source.statements()) {
        if (st.kind == SchemaSource::Statement::Kind::Other)
            continue;
        const QList<Vel::ColumnInfo> actual = connection.tableColumns(st.name);
        // An empty column list is taken to mean that the object is missing; its columns are then
        // not reported one by one.
        if (actual.isEmpty()) {
            problems << QStringLiteral("缺少%1：%2")
                            .arg(st.kind == SchemaSource::Statement::Kind::Table ? QStringLiteral("表")
                                                                                 : QStringLiteral("视图"),
                                 st.name);
            continue;
        }
        for (const SchemaSource::Column &column : st.columns) {
            const auto found = std::find_if(actual.cbegin(), actual.cend(), [&](const Vel::ColumnInfo &c) {
                return c.name.compare(column.name, Qt::CaseInsensitive) == 0;
            });
            // Types are compared as field types, so a bigint column passes where the source says
            // int: both are expected as Integer.
            if (found == actual.cend())
                problems << QStringLiteral("表 %1 缺少字段 %2").arg(st.name, column.name);
            else if (found->type != DialectWriter::expectedType(column.type))
                problems << QStringLiteral("表 %1 的字段 %2 类型不符（应为 %3）").arg(st.name, column.name, column.type);
        }
    }
    return problems;
}
