/*
 * Reaches the PostgreSQL client library through functions looked up by name on first use and kept
 * for the rest of the process. Without the library, creating a cursor throws, while the two
 * questions about a connection answer false.
 */
#include "PgClient.h"

#include "DatabaseError.h"
#include "LibraryLoader.h"
#include "RowCursor.h"

namespace Vel {

// The order of the pointers must match the initialiser in entries(), and their signatures the
// exported functions, which a lookup by name cannot check.
struct PgClient::Entries
{
    RowCursor *(*createCursor)(SqlConnection *) = nullptr;
    bool (*serverHungUp)(const QSqlDatabase &) = nullptr;
    bool (*idleOutsideTransaction)(const QSqlDatabase &) = nullptr;

    bool complete() const { return createCursor && serverHungUp && idleOutsideTransaction; }
};

namespace {

const QString Library = QStringLiteral("VelmoraPgClient");

} // namespace

const PgClient::Entries *PgClient::entries()
{
    // The lookup runs once even when it fails, so a library added later is not noticed by the
    // running process.
    static const Entries found{
        LibraryLoader::residentEntry<RowCursor *(*)(SqlConnection *)>(Library, "createPgCursor"),
        LibraryLoader::residentEntry<bool (*)(const QSqlDatabase &)>(Library, "pgServerHungUp"),
        LibraryLoader::residentEntry<bool (*)(const QSqlDatabase &)>(Library, "pgIdleOutsideTransaction"),
    };
    // A library that lacks one of the functions counts as missing.
    return found.complete() ? &found : nullptr;
}

std::unique_ptr<RowCursor> PgClient::createCursor(SqlConnection *connection)
{
    const Entries *client = entries();
    if (!client)
        throw DatabaseError(QStringLiteral("找不到 PostgreSQL 客户端库：%1").arg(LibraryLoader::pathOf(Library)));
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
    return client && client->idleOutsideTransaction(db);
}

} // namespace Vel
