/*
 * Checks at start-up that the database holds the system tables, and marks the column that must
 * stay out of lists, filters and reports.
 */
#include "SystemTables.h"

#include <platform/connection/ConnectionSettings.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>

#include <QStringList>

void SystemTables::require(Vel::SqlConnection &connection)
{
    static const QStringList tables{QStringLiteral("s_columnlib"), QStringLiteral("s_module"),
                                    QStringLiteral("b_user_qx"),   QStringLiteral("s_log"),
                                    QStringLiteral("s_expression"), QStringLiteral("b_user")};
    // One catalogue read for all of them: start-up waits for it.
    const QStringList present = connection.tableNames();
    QStringList missing;
    for (const QString &table : tables) {
        // The comparison is case-sensitive, so the names above must be spelt as tableNames()
        // returns them.
        if (!present.contains(table))
            missing << table;
    }
    // All six missing points to a wrong database, so the message describes the connection; with
    // one to five missing it lists the tables instead.
    if (missing.size() == tables.size()) {
        throw Vel::DatabaseError(
            QStringLiteral("数据库（%1）不是 Velmora 数据库：没有任何系统表。请先用数据库工具创建数据库：velmora-db create")
                .arg(Vel::ConnectionSettings::parse(connection.connectionString()).describe()));
    }
    if (!missing.isEmpty()) {
        throw Vel::DatabaseError(
            QStringLiteral("数据库缺少系统表（%1）。请先用数据库工具创建数据库：velmora-db create")
                .arg(missing.join(QStringLiteral(", "))));
    }
}

bool SystemTables::isSecret(const QString &table, const QString &column)
{
    // Letter case is ignored because callers may spell names differently: "B_User" with
    // "B_PASSWORD" is secret too.
    return table.trimmed().compare(QLatin1String("b_user"), Qt::CaseInsensitive) == 0
        && column.compare(QLatin1String("b_password"), Qt::CaseInsensitive) == 0;
}
