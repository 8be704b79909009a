// platform/connection: sessions with the database: settings, pool, catalogue, libpq's client, the program's connection.
#pragma once

#include "ColumnInfo.h"
#include "ConnectionSettings.h"
#include "SqlDialect.h"
#include <platform/core/PlatformExport.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <functional>
#include <vector>

struct sqlite3;

namespace Vel {

// One database connection (the stand-in for an ADO connection). Each open
// connection has a Qt connection name of its own; destroying it closes the connection, so a
// window that owns one gives its server connection back when it closes. A
// closed connection is kept a short while for the next one opened to the
// same database, as the data-access layer's pool keeps them: a server
// session, or a SQLite file with its schema already read.
class DatabaseError;

class VELMORA_PLATFORM_EXPORT SqlConnection : public QObject
{
    Q_OBJECT

public:
    enum class OpenMode {
        ExistingOnly,    // a missing SQLite file is an error, never created silently
        CreateIfMissing, // the database tool creates the file
    };

    // A read left open on the connection between statements (a listing
    // read on as it is scrolled). Nothing else can run on a PostgreSQL
    // session while its rows are pending, and on SQLite an open read keeps
    // its snapshot, so the connection stops it before any other statement.
    class HeldRead
    {
    public:
        virtual void stopRead() = 0;

    protected:
        ~HeldRead() = default;
    };

    explicit SqlConnection(QObject *parent = nullptr);
    ~SqlConnection() override;

    // A connection that a worker thread keeps for a window: it is named
    // apart from the connections that windows open, and its session is never
    // kept for reuse, since the pool serves the GUI thread.
    void setWorker() { m_worker = true; }

    void setConnectionString(const QString &connectionString);
    QString connectionString() const { return m_connectionString; }
    // Where a lost connection takes its connection string from when it
    // connects again (a data module asks Storelink). Without a source it
    // reconnects with the string it has.
    void setConnectionSource(std::function<QString()> source);

    // Throws DatabaseError with a message naming the place, never the credentials.
    void open(OpenMode mode = OpenMode::ExistingOnly);
    void close();
    bool isOpen() const;

    // Every statement calls it before it runs: stops the held read, and
    // opens again, once, a connection that was open and went away on its
    // own (the server restarted, the network dropped, its backend was
    // ended), unless a transaction was running on it: that one is lost, and
    // its owner rolls back. Throws DatabaseError ("无法连接数据库…") when the
    // database cannot be reached.
    void readyForStatement();
    // The connection holds read until it is let go or stopped; a read held
    // before is stopped now.
    void holdRead(HeldRead *read);
    void letGo(HeldRead *read);
    // After a failed statement: true when the failure was the connection
    // going away outside a transaction and it is open again, so a statement
    // that changes nothing may be run once more.
    bool reconnectAfterFailure();

    SqlDialect dialect() const { return m_dialect; }
    QSqlDatabase database() const;
    // SQLite's own handle under a connection of Qt's driver; null for any other.
    static sqlite3 *sqliteHandle(const QSqlDatabase &db);
    // The SQLite file db opened was deleted or replaced since: the rows it
    // reads are no longer those at its path. False for a server.
    static bool fileMoved(const QSqlDatabase &db);

    // Write: the transaction holds the database's write lock from its start
    // where the database locks as a whole (SQLite), so writers queue at BEGIN.
    enum class TransactionLock { OnFirstWrite, Write };
    void beginTransaction(TransactionLock lock = TransactionLock::OnFirstWrite);
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Takes a statement its query lets go of. One let go while a transaction
    // runs is freed when it ends: on PostgreSQL nothing, not even freeing a
    // prepared statement, runs in a transaction a failed statement aborted,
    // and a statement the server was not told to free stays for the session.
    void release(QSqlQuery &&statement);
    // What a failed statement tells: the session's loss when the server
    // went away under it, else the database's own cause.
    DatabaseError failure(const QSqlError &error) const;

    // The catalogue: columns of a table or view in their stored order; empty
    // when there is no such table. Cached for the process, per database.
    QList<ColumnInfo> tableColumns(const QString &table);
    bool hasTable(const QString &table);
    // Names of every table and view of the database (lower case).
    QStringList tableNames();
    // A table name that came from data, checked against the catalogue and
    // quoted by the driver; throws DatabaseError when there is no such table.
    QString checkedTable(const QString &table);
    // The same for a column of a checked table.
    QString checkedColumn(const QString &table, const QString &column);
    // Drops the cached catalogue of every database (after a schema change).
    static void forgetCatalogue();
    // Ends the server sessions kept for reuse now, and those that other
    // keepers of sessions (the workers that count lists) registered for it.
    static void closeIdleSessions();
    static void addIdleSessionCloser(void (*closer)());

signals:
    // The link is about to close: statements prepared on it must go.
    void closing();

private:
    static QHash<QString, QList<ColumnInfo>> &catalogue();
    // The rows of a statement on the catalogue.
    QList<QVariantList> catalogueRows(const QString &sql, const QVariantList &params);
    void ensureOpen();
    void stopHeldRead();
    void reconnectIfLost();
    // Takes over a kept server session to the same database.
    bool takeIdleSession();
    bool isLost() const;

    QString m_connectionName; // of its Qt connection; empty while it has none
    std::function<QString()> m_source;
    bool m_wanted = false; // opened by its owner and not closed since
    bool m_worker = false;
    QString m_connectionString;
    SqlDialect m_dialect = SqlDialect::SQLite;
    bool m_inTransaction = false;
    HeldRead *m_heldRead = nullptr;
    std::vector<QSqlQuery> m_released; // until the transaction ends
};

} // namespace Vel
