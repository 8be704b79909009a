#include "ConnectionPool.h"

#include "PgClient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>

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
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!pool)
        pool = new ConnectionPool(app);
    return pool;
}

bool ConnectionPool::park(const QString &connectionName, const QString &connectionString)
{
    if (!PgClient::idleOutsideTransaction(QSqlDatabase::database(connectionName, false)))
        return false;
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
        const QString name = it->connectionName;
        m_idle.erase(it);
        scheduleExpiry();
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!PgClient::serverHungUp(db) && PgClient::idleOutsideTransaction(db))
            return name;
        closeConnection(name);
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

void ConnectionPool::closeConnection(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace Vel
