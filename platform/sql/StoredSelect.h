#pragma once

#include <platform/connection/SqlDialect.h>
#include <platform/core/PlatformExport.h>

#include <QString>

#include <chrono>
#include <functional>

namespace Vel {

class SqlQuery;

// SQL kept in the database (delete rules, selection statements, statistics
// expressions) is an administrator's text, not ours: it runs only when it is
// one SELECT, read as the database itself reads it, and then in a way that
// can neither change the database, touch other sessions nor hang the caller.
class VELMORA_PLATFORM_EXPORT StoredSelect
{
public:
    // True when sql is a single statement that begins with SELECT or WITH; comments,
    // quoted text and trailing semicolons are allowed. A quote or comment
    // left open is refused.
    static bool isSingleSelect(const QString &sql, SqlDialect dialect);

    // Empty when the statement may run; otherwise why not: no single
    // SELECT, or a call of a function that controls sessions, locks, sleeps,
    // settings, sequences, files or runs other SQL.
    static QString refusal(const QString &sql, SqlDialect dialect);

    // What one stored statement may take.
    struct Limits
    {
        std::chrono::milliseconds timeout = std::chrono::seconds(10);
        // One text or blob, as SQLite makes it, and one row as PostgreSQL
        // would send it: neither is built (SQLite) or sent (PostgreSQL)
        // larger than this.
        qint64 maxValueBytes = 32 * 1024 * 1024;
        // All rows read, as held in memory, on both backends.
        qint64 maxResultBytes = 256 * 1024 * 1024;
    };

    // Opens the query (statement set, parameters bound) read-only and
    // within the limits: on SQLite with the connection switched to
    // query-only, on PostgreSQL in a read-only transaction (a savepoint when
    // one is already running) that is rolled back afterwards. Throws
    // DatabaseError when the statement is refused, when it fails, when it
    // tries to write, when it runs out of time (the query's own time limit,
    // else ten seconds, unless told) and when a value or the result grows
    // beyond its limit; the message says why in Chinese, the database's own
    // text after it.
    static void open(SqlQuery &query);
    static void open(SqlQuery &query, std::chrono::milliseconds timeout);
    static void open(SqlQuery &query, const Limits &limits);

    // Reads the query's statement through reader, under the same checks,
    // guard and limits as open(query): reader runs the statement it is
    // given (on PostgreSQL the query's own inside the check of its rows'
    // size) with the query's parameters and reads its rows while they hold
    // at most maxBytes, returning false when they would hold more. Throws
    // DatabaseError as open() does.
    using Reader = std::function<bool(const QString &sql, qint64 maxBytes)>;
    static void read(const SqlQuery &query, const Reader &reader);

private:
    // The query's own time limit, else the default.
    static Limits limitsOf(const SqlQuery &query);
    static void guarded(const SqlQuery &query, const Limits &limits, const Reader &reader);
};

} // namespace Vel
