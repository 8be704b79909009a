#pragma once

#include <platform/connection/SqlDialect.h>
#include <platform/core/PlatformExport.h>
#include <platform/values/FieldType.h>

#include <QList>
#include <QStringList>

#include <chrono>

namespace Vel {

class SqlConnection;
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
    // The query's own time limit, else the default.
    static Limits limitsOf(const SqlQuery &query);

    // A read of the caller's own, run by read() below.
    class Reader
    {
    public:
        virtual ~Reader() = default;
        // Runs statement (the stored one, or one that holds it, with the
        // same parameters) and reads its rows; false when they would hold
        // more than maxBytes.
        virtual bool run(const QString &statement, qint64 maxBytes) = 0;
        // The columns of the result last read.
        virtual QStringList fieldNames() const = 0;
        virtual QList<FieldType> fieldTypes() const = 0;
    };

    // The same checks, guard and limits for a read of the caller's own;
    // throws as open().
    static void read(SqlConnection &connection, const QString &sql, const Limits &limits, Reader &reader);
};

} // namespace Vel
