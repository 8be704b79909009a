#include "TallyWorker.h"

#include <platform/connection/PgClient.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlQuery.h>

#include <QMutexLocker>
#include <QThreadPool>

#include <sqlite3.h>

namespace Vel {

TallyWorker::TallyWorker(const std::atomic<quint64> &latest)
    : m_latest(latest)
{
}

TallyWorker::~TallyWorker()
{
    closeSession();
}

void TallyWorker::openSession(const QString &connectionString)
{
    closeSession();
    auto connection = std::make_unique<SqlConnection>();
    connection->setWorker();
    connection->setConnectionString(connectionString);
    connection->open();
    const QSqlDatabase db = connection->database();
    QMutexLocker lock(&m_lock);
    if (connection->dialect() == SqlDialect::SQLite) {
        m_sqlite = SqlConnection::sqliteHandle(db);
    } else {
        if (void *request = PgClient::cancelRequest(db))
            m_pgCancel.reset(request, &PgClient::freeCancel);
    }
    m_connection = std::move(connection);
    m_query = std::make_unique<SqlQuery>(m_connection.get());
}

void TallyWorker::closeSession()
{
    {
        QMutexLocker lock(&m_lock);
        // A cancel on its way reads this worker.
        waitForCancel();
        m_sqlite = nullptr;
        m_pgCancel.reset();
    }
    m_query.reset();
    m_connection.reset();
}

void TallyWorker::waitForCancel()
{
    while (m_cancelOnItsWay)
        m_cancelled.wait(&m_lock);
}

void TallyWorker::startStatement(quint64 ticket)
{
    QMutexLocker lock(&m_lock);
    // A cancel that lands once this statement runs would stop it instead.
    waitForCancel();
    m_running = ticket;
    ++m_statement;
}

void TallyWorker::endStatement()
{
    QMutexLocker lock(&m_lock);
    m_running = 0;
}

void TallyWorker::run(quint64 ticket, const QString &connectionString, const QString &sql, const QVariantMap &params)
{
    if (ticket != m_latest.load())
        return;
    try {
        if (!m_connection || m_connection->connectionString() != connectionString)
            openSession(connectionString);
        startStatement(ticket);
        m_query->setSql(sql);
        m_query->bindValues(params);
        m_query->open();
        endStatement();
        QVariantList values;
        for (int i = 0; i < m_query->fieldCount(); ++i)
            values << m_query->field(i).value();
        m_query->close();
        emit tallied(ticket, values);
    } catch (const VelmoraError &e) {
        endStatement();
        // A stale request may have been stopped on purpose; a stop never
        // reaches the newest one, whose failures are told.
        if (ticket == m_latest.load())
            emit failed(ticket, e.message());
    }
}

void TallyWorker::interrupt()
{
    QMutexLocker lock(&m_lock);
    if (m_running == 0 || m_running == m_latest.load() || m_stopped == m_statement)
        return;
    m_stopped = m_statement;
    if (m_sqlite) {
        sqlite3_interrupt(m_sqlite);
    } else if (m_pgCancel) {
        // A cancel is a connection of its own to the server, answered by a
        // new server process: sent from a pool thread, it never holds up
        // the window that searched again.
        m_cancelOnItsWay = true;
        QThreadPool::globalInstance()->start(
            [this, statement = m_statement, request = m_pgCancel] { sendCancel(statement, request); });
    }
}

void TallyWorker::sendCancel(quint64 statement, const std::shared_ptr<void> &request)
{
    QMutexLocker lock(&m_lock);
    if (m_running != 0 && m_statement == statement) {
        // The worker starts no statement meanwhile, and libpq returns only
        // once the server has taken the cancel: it lands on this statement
        // or, ended meanwhile, on an idle session, which ignores it.
        lock.unlock();
        PgClient::sendCancel(request.get());
        lock.relock();
    }
    m_cancelOnItsWay = false;
    m_cancelled.wakeAll();
}

} // namespace Vel
