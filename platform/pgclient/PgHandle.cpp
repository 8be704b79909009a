/*
 * Reaches the libpq connection beneath Qt's PostgreSQL driver and asks libpq itself about the
 * session's state, about cancelling and about whether a server answers. The functions that take a
 * database go through pgConnectionOf() first, so another driver yields false or null and libpq is
 * not called. A cancel request is obtained, sent and freed in three separate calls, passed between
 * them as a plain pointer.
 */
#include "PgHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <vector>

namespace Vel {

PGconn *pgConnectionOf(const QSqlDatabase &db)
{
    if (!db.isValid())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    // constData() is the address of the pointer held in the variant, so it is read through once
    // more.
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace Vel

bool pgServerHungUp(const QSqlDatabase &db)
{
    PGconn *conn = Vel::pgConnectionOf(db);
    if (!conn)
        return false;
    // The first read takes the farewell, the second meets the closed socket.
    for (int read = 0; read < 2 && PQstatus(conn) == CONNECTION_OK; ++read)
        PQconsumeInput(conn);
    return PQstatus(conn) != CONNECTION_OK;
}

bool pgIdleOutsideTransaction(const QSqlDatabase &db)
{
    PGconn *conn = Vel::pgConnectionOf(db);
    return conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
}

void *pgCancelRequest(const QSqlDatabase &db)
{
    PGconn *conn = Vel::pgConnectionOf(db);
    return conn ? PQgetCancel(conn) : nullptr;
}

void pgSendCancel(void *request)
{
    char error[256];
    PQcancel(static_cast<PGcancel *>(request), error, sizeof error);
}

void pgFreeCancel(void *request)
{
    PQfreeCancel(static_cast<PGcancel *>(request));
}

int pgPing(const QStringList &keywords, const QStringList &values)
{
    // These byte arrays own the text both pointer lists refer to and must live until the ping
    // returns. With two keywords, the values start at index 2.
    std::vector<QByteArray> texts;
    for (const QString &text : keywords + values)
        texts.push_back(text.toUtf8());
    std::vector<const char *> keys;
    std::vector<const char *> given;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        keys.push_back(texts[std::size_t(i)].constData());
        given.push_back(texts[std::size_t(keywords.size() + i)].constData());
    }
    // libpq finds the end of the lists by the null keyword.
    keys.push_back(nullptr);
    given.push_back(nullptr);
    return PQpingParams(keys.data(), given.data(), 0);
}
