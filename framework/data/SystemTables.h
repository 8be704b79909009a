#pragma once

class QString;

namespace Vel {
class SqlConnection;
}

// The running program creates no table: a database without the system tables
// was not made by the database tool.
class SystemTables
{
public:
    // Throws Vel::DatabaseError naming velmora-db when a system table is missing.
    static void require(Vel::SqlConnection &connection);
    // Columns that no list, filter or report reads: the password hashes.
    static bool isSecret(const QString &table, const QString &column);
};
