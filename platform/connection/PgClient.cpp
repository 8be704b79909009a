/*
 * Reaches the PostgreSQL client code through a library looked up at run time, so this code does
 * not link to it. entries() finds the library's functions once, and the other methods forward to
 * them. When the library cannot be used, createCursor() throws, while the rest answer with a
 * neutral value or do nothing.
 */
#include "PgClient.h"

#include <platform/core/DatabaseError.h>
#include <platform/system/LibraryLoader.h>
#include <platform/values/RowCursor.h>

namespace Vel {

// The function pointers are filled by position in entries(), so their order here must match the
// order there. Several share a signature, and the compiler would not notice two of them swapped.
struct PgClient::Entries
{
    RowCursor *(*createCursor)(SqlConnection *) = nullptr;
    bool (*serverHungUp)(const QSqlDatabase &) = nullptr;
    bool (*idleOutsideTransaction)(const QSqlDatabase &) = nullptr;
    void *(*cancelRequest)(const QSqlDatabase &) = nullptr;
    void (*sendCancel)(void *) = nullptr;
    void (*freeCancel)(void *) = nullptr;
    int (*ping)(const QStringList &, const QStringList &) = nullptr;

    bool complete() const
    {
        return createCursor && serverHungUp && idleOutsideTransaction && cancelRequest && sendCancel && freeCancel
            && ping;
    }
};

namespace {

const QString Library = QStringLiteral("VelmoraPgClient");

} // namespace

const PgClient::Entries *PgClient::entries()
{
    // Looked up on the first call and kept for the process, a failed lookup included: a library
    // that appears later is not noticed.
    static const Entries found{
        LibraryLoader::residentEntry<RowCursor *(*)(SqlConnection *)>(Library, "createPgCursor"),
        LibraryLoader::residentEntry<bool (*)(const QSqlDatabase &)>(Library, "pgServerHungUp"),
        LibraryLoader::residentEntry<bool (*)(const QSqlDatabase &)>(Library, "pgIdleOutsideTransaction"),
        LibraryLoader::residentEntry<void *(*)(const QSqlDatabase &)>(Library, "pgCancelRequest"),
        LibraryLoader::residentEntry<void (*)(void *)>(Library, "pgSendCancel"),
        LibraryLoader::residentEntry<void (*)(void *)>(Library, "pgFreeCancel"),
        LibraryLoader::residentEntry<int (*)(const QStringList &, const QStringList &)>(Library, "pgPing"),
    };
    // All or nothing: a library lacking one function counts as absent, so callers need no check
    // for each pointer.
    return found.complete() ? &found : nullptr;
}

std::unique_ptr<RowCursor> PgClient::createCursor(SqlConnection *connection)
{
    const Entries *client = entries();
    if (!client)
        throw DatabaseError(QStringLiteral("找不到 PostgreSQL 客户端库：%1").arg(LibraryLoader::pathOf(Library)));
    // The library hands over a raw pointer; from here the caller owns the cursor.
    return std::unique_ptr<RowCursor>(client->createCursor(connection));
}

bool PgClient::serverHungUp(const QSqlDatabase &db)
{
    const Entries *client = entries();
    return client && client->serverHungUp(db);
}

bool PgClient::idleOutsideTransaction(const QSqlDatabase &db)
{
    const Entries *client = entries();
    // Without the client the answer is false, so ConnectionPool does not keep the connection.
    return client && client->idleOutsideTransaction(db);
}

void *PgClient::cancelRequest(const QSqlDatabase &db)
{
    const Entries *client = entries();
    // Null means there is nothing to stop a query with; TallyWorker then keeps no request. A
    // request that is given must go back through freeCancel().
    return client ? client->cancelRequest(db) : nullptr;
}

void PgClient::sendCancel(void *request)
{
    if (const Entries *client = entries(); client && request)
        client->sendCancel(request);
}

void PgClient::freeCancel(void *request)
{
    if (const Entries *client = entries(); client && request)
        client->freeCancel(request);
}

PgClient::Ping PgClient::ping(const QStringList &keywords, const QStringList &values)
{
    const Entries *client = entries();
    if (!client)
        return Ping::Unknown;
    // libpq's PGPing: PQPING_OK, PQPING_REJECT, PQPING_NO_RESPONSE, PQPING_NO_ATTEMPT.
    switch (client->ping(keywords, values)) {
    case 0: return Ping::Accepting;
    case 1: return Ping::Rejecting;
    case 2: return Ping::NoAnswer;
    // Also taken for PQPING_NO_ATTEMPT, which says nothing about the server, just like a missing
    // library.
    default: return Ping::Unknown;
    }
}

} // namespace Vel
