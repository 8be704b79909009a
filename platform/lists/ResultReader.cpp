/*
 * Reads a stored SELECT into rows the caller owns. read leaves the parameters and the target in
 * members, because StoredSelect takes only a reader and reaches them through run, which opens the
 * cursor and fills the rows.
 */
#include "ResultReader.h"

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/values/ResultRows.h>

#include <QScopeGuard>

namespace Vel {

ResultReader::ResultReader(SqlConnection *connection)
    : m_connection(connection)
    , m_cursor(connection)
{
}

void ResultReader::read(const QString &sql, const QVariantMap &params, const StoredSelect::Limits &limits,
                        ResultRows &rows)
{
    rows.clear();
    if (!m_connection)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    m_params = params;
    m_rows = &rows;
    // Rows read before a failure are no result.
    auto forget = qScopeGuard([&rows] { rows.clear(); });
    StoredSelect::read(*m_connection, sql, limits, *this);
    // Reached only when nothing was thrown; on an exception the guard empties the caller's rows
    // instead.
    forget.dismiss();
}

bool ResultReader::run(const QString &statement, qint64 maxBytes)
{
    m_cursor.open(statement, m_params);
    return m_cursor.readRows(*m_rows, maxBytes);
}

QStringList ResultReader::fieldNames() const
{
    return m_rows->columnNames();
}

QList<FieldType> ResultReader::fieldTypes() const
{
    return m_rows->columnTypes();
}

} // namespace Vel
