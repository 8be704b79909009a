#pragma once

#include "PlatformExport.h"

#include <QString>

namespace Vel {

class SqlQuery;

// SQL kept in the database (delete rules, selection statements, statistics
// expressions) is an administrator's text, not ours: it runs only when it is
// one SELECT, and then in a way that cannot change the database.
class VELMORA_PLATFORM_EXPORT StoredSelect
{
public:
    // True when sql is a single statement that begins with SELECT; comments,
    // quoted text and trailing semicolons are allowed.
    static bool isSingleSelect(const QString &sql);

    // Opens the query (statement set, parameters bound) read-only: on SQLite
    // with the connection switched to query-only, on PostgreSQL in a
    // read-only transaction (a savepoint when one is already running) that is
    // rolled back afterwards. Throws DatabaseError when the statement is no
    // single SELECT, when it fails, and when it tries to write.
    static void open(SqlQuery &query);
};

} // namespace Vel
