/*
 * Runs one query at a time on a connection of its own and reports the fields of the result by
 * signal, dropping requests that a newer one has overtaken. The shared counter m_latest tells
 * which ticket is still wanted. run() marks its ticket as running around the query, and
 * interrupt() compares that mark with m_latest to stop a query nobody waits for. m_lock guards the
 * mark, the interrupted flag and the handles a stop is sent through.
 */
#include "TallyWorker.h"

#include "PgClient.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "VelmoraError.h"

#include <QMutexLocker>
#include <QSqlDriver>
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
    // The new connection is opened in a local variable: if that throws, m_connection stays null
    // and the next run() tries again.
    const QSqlDatabase db = connection->database();
    const QVariant handle = db.driver()->handle();
    QMutexLocker lock(&m_lock);
    if (connection->dialect() == SqlDialect::SQLite) {
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_sqlite = *static_cast<sqlite3 *const *>(handle.constData());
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
        // The stop handles go first, under the lock, so interrupt() cannot reach a connection that
        // is being closed. The query goes before the connection it was built on.
        QMutexLocker lock(&m_lock);
        m_sqlite = nullptr;
        m_pgCancel.reset();
    }
    m_query.reset();
    m_connection.reset();
}

void TallyWorker::setRunning(quint64 ticket)
{
    QMutexLocker lock(&m_lock);
    m_running = ticket;
}

void TallyWorker::run(quint64 ticket, const QString &connectionString, const QString &sql, const QVariantMap &params)
{
    // A request may have been overtaken before its turn came; then no session is opened for it.
    if (ticket != m_latest.load())
        return;
    for (int attempt = 0;; ++attempt) {
        try {
            if (!m_connection || m_connection->connectionString() != connectionString)
                openSession(connectionString);
            setRunning(ticket);
            m_query->setSql(sql);
            m_query->bindValues(params);
            m_query->open();
            // From here on interrupt() finds nothing running, as ticket 0 means idle, and leaves
            // the connection alone while the result is read.
            setRunning(0);
            QVariantList values;
            for (int i = 0; i < m_query->fieldCount(); ++i)
                values << m_query->field(i).value();
            m_query->close();
            emit tallied(ticket, values);
            return;
        } catch (const VelmoraError &e) {
            setRunning(0);
            // A stale request was stopped on purpose; a server may take a
            // stop meant for the one before as this one's, once.
            if (ticket != m_latest.load())
                return;
            if (attempt == 0 && takeInterrupted())
                continue;
            emit failed(ticket, e.message());
            return;
        }
    }
}

bool TallyWorker::takeInterrupted()
{
    QMutexLocker lock(&m_lock);
    // Reading the flag also clears it, so one stop excuses one failure.
    return std::exchange(m_interrupted, false);
}

void TallyWorker::interrupt()
{
    QMutexLocker lock(&m_lock);
    // With ticket 4 running and 5 the latest, the query is stopped; with 5 running, it is still
    // wanted and goes on.
    if (m_running == 0 || m_running == m_latest.load())
        return;
    m_interrupted = true;
    if (m_sqlite) {
        sqlite3_interrupt(m_sqlite);
    } else if (m_pgCancel) {
        // A cancel is a connection of its own to the server, answered by a
        // new server process: sent from a pool thread, it never holds up
        // the window that searched again. The request stays while sent.
        QThreadPool::globalInstance()->start([request = m_pgCancel] { PgClient::sendCancel(request.get()); });
    }
}

} // namespace Vel
