/*
 * Keeps a few closed-by-owner connections open for reuse, by their Qt connection names. park()
 * adds at the back of m_idle and take() searches from the back, so the front is the oldest. Each
 * entry gets the same idle time, so the front also expires first and one timer, set again after
 * each change, serves them all.
 */
#include "ConnectionPool.h"

#include "PgClient.h"
#include "SqlConnection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>

#include <sqlite3.h>

namespace Vel {

namespace {

constexpr std::size_t MaxIdle = 2;
constexpr std::chrono::seconds IdleTime{30};

} // namespace

ConnectionPool::ConnectionPool(QObject *parent)
    : QObject(parent)
{
    m_expiryTimer.setSingleShot(true);
    connect(&m_expiryTimer, &QTimer::timeout, this, &ConnectionPool::closeExpired);
}

ConnectionPool::~ConnectionPool()
{
    closeAll();
}

ConnectionPool *ConnectionPool::instance()
{
    // Owned by the application, so the kept sessions end before the
    // database drivers go.
    static QPointer<ConnectionPool> pool;
    // Without an application, or on another thread, there is no pool and callers must handle null.
    // The QPointer turns null when the application deletes the pool.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!pool)
        pool = new ConnectionPool(app);
    return pool;
}

bool ConnectionPool::park(const QString &connectionName, const QString &connectionString)
{
    if (!reusable(connectionName))
        return false;
    // A third connection pushes out the oldest of the two kept.
    if (m_idle.size() == MaxIdle) {
        closeConnection(m_idle.front().connectionName);
        m_idle.pop_front();
    }
    m_idle.push_back({connectionName, connectionString, QDeadlineTimer(IdleTime)});
    scheduleExpiry();
    return true;
}

QString ConnectionPool::take(const QString &connectionString)
{
    // The most recent first: its session is the least likely to have gone.
    for (auto it = m_idle.end(); it != m_idle.begin();) {
        --it;
        if (it->connectionString != connectionString)
            continue;
        // The name is copied because erasing the entry destroys it.
        const QString name = it->connectionName;
        m_idle.erase(it);
        scheduleExpiry();
        if (reusable(name))
            return name;
        closeConnection(name);
        // Each further call has one entry fewer to search, so this ends.
        return take(connectionString);
    }
    return {};
}

void ConnectionPool::closeAll()
{
    for (const Idle &idle : m_idle)
        closeConnection(idle.connectionName);
    m_idle.clear();
    m_expiryTimer.stop();
}

void ConnectionPool::closeExpired()
{
    // If the timer fires a little early, nothing is closed and it is simply set again for the time
    // left.
    while (!m_idle.empty() && m_idle.front().expiry.hasExpired()) {
        closeConnection(m_idle.front().connectionName);
        m_idle.pop_front();
    }
    scheduleExpiry();
}

void ConnectionPool::scheduleExpiry()
{
    if (m_idle.empty())
        m_expiryTimer.stop();
    else
        m_expiryTimer.start(std::chrono::milliseconds(qMax<qint64>(1, m_idle.front().expiry.remainingTime())));
}

bool ConnectionPool::reusable(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    sqlite3 *sqlite = SqlConnection::sqliteHandle(db);
    // No SQLite handle means the connection is judged as a PostgreSQL one.
    if (!sqlite)
        return !PgClient::serverHungUp(db) && PgClient::idleOutsideTransaction(db);
    // Autocommit is off while a transaction is open; the next owner would land inside it.
    if (!db.isOpen() || !sqlite3_get_autocommit(sqlite))
        return false;
    // A statement read halfway holds its snapshot.
    for (sqlite3_stmt *statement = sqlite3_next_stmt(sqlite, nullptr); statement;
         statement = sqlite3_next_stmt(sqlite, statement)) {
        if (sqlite3_stmt_busy(statement))
            return false;
    }
    // A file deleted or replaced meanwhile: the next owner wants the one at the path.
    return !SqlConnection::fileMoved(db);
}

void ConnectionPool::closeConnection(const QString &connectionName)
{
    {
        // The inner scope destroys this QSqlDatabase copy before removeDatabase(), which warns of
        // a connection still in use while a copy lives.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace Vel
