#pragma once

#include <QStringList>
#include <QtGlobal>

class QSqlDatabase;
struct pg_conn;

namespace Vel {

// libpq's own connection under Qt's; null for any other driver.
pg_conn *pgConnectionOf(const QSqlDatabase &db);

} // namespace Vel

// What libpq knows of a PostgreSQL connection that Qt's driver does not
// tell. They answer false for any other driver.

// The server ended the session (a restart, a terminated backend) and said
// so; reading what waits on the socket finds that out before a statement
// is sent into it.
extern "C" Q_DECL_EXPORT bool pgServerHungUp(const QSqlDatabase &db);
// The session is open and no transaction is running on it.
extern "C" Q_DECL_EXPORT bool pgIdleOutsideTransaction(const QSqlDatabase &db);
// A request that stops the statement running on the session, to be sent
// from another thread; null for any other driver.
extern "C" Q_DECL_EXPORT void *pgCancelRequest(const QSqlDatabase &db);
extern "C" Q_DECL_EXPORT void pgSendCancel(void *request);
extern "C" Q_DECL_EXPORT void pgFreeCancel(void *request);
// Whether a server answers at the place the parameters name (libpq's
// keywords and values): libpq's PGPing.
extern "C" Q_DECL_EXPORT int pgPing(const QStringList &keywords, const QStringList &values);
