#pragma once

#include <QStringList>

#include <memory>

class QSqlDatabase;

namespace Vel {

class RowCursor;
class SqlConnection;

// libpq's side of a PostgreSQL session. It lives in a library of its own,
// loaded with the first PostgreSQL session, so a program on SQLite never
// loads libpq and what libpq brings (TLS, Kerberos, LDAP).
class PgClient
{
public:
    // Reads a list's rows straight through libpq. Throws DatabaseError when
    // the library cannot be loaded.
    static std::unique_ptr<RowCursor> createCursor(SqlConnection *connection);
    // The server ended the session and said so. Without the library, a
    // lost session is found out by the statement sent into it.
    static bool serverHungUp(const QSqlDatabase &db);
    // The session is open and no transaction is running on it. Without the
    // library no session is kept for reuse.
    static bool idleOutsideTransaction(const QSqlDatabase &db);

    // Whether a server answers at the place that libpq's keywords and
    // values name, asked after a connection failed to tell why.
    enum class Ping { Accepting, Rejecting, NoAnswer, Unknown };
    static Ping ping(const QStringList &keywords, const QStringList &values);

    // A request that stops the statement running on db's session: made on
    // the session's thread, sent from any other. Null without the library.
    static void *cancelRequest(const QSqlDatabase &db);
    static void sendCancel(void *request);
    static void freeCancel(void *request);

private:
    struct Entries;
    static const Entries *entries(); // null when the library is missing
};

} // namespace Vel
