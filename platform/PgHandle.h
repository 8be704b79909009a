#pragma once

class QSqlDatabase;
struct pg_conn;

namespace Vel {

// What libpq knows of a PostgreSQL connection that Qt's driver does not
// tell. They answer false, or null, for any other driver.

// libpq's own connection under Qt's.
pg_conn *pgConnectionOf(const QSqlDatabase &db);

// The server ended the session (a restart, a terminated backend) and said
// so; reading what waits on the socket finds that out before a statement
// is sent into it.
bool pgServerHungUp(const QSqlDatabase &db);
// The session is open and no transaction is running on it.
bool pgIdleOutsideTransaction(const QSqlDatabase &db);

} // namespace Vel
