#pragma once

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
};
