/*
 * Hands a listing's aggregate query to a worker thread and passes back the newest answer. Each
 * request takes a ticket from m_latest and is queued to the worker, which is created at the first
 * request. Answers come back with their ticket and are dropped when a later request or drop() has
 * moved m_latest on.
 */
#include "ListTally.h"

#include "TallyWorker.h"

#include <platform/connection/SqlConnection.h>

#include <QCoreApplication>

namespace Vel {

namespace {

// Every tally of the process, on the GUI thread.
QList<ListTally *> &tallies()
{
    static QList<ListTally *> all;
    return all;
}

} // namespace

ListTally::ListTally(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("ListTally"));
    tallies().append(this);
    static const bool registered = (SqlConnection::addIdleSessionCloser(&ListTally::closeSessions), true);
    Q_UNUSED(registered);
}

ListTally::~ListTally()
{
    tallies().removeOne(this);
    if (!m_worker)
        return;
    ++m_latest;
    m_worker->interrupt();
    // The worker goes in its own thread, closing its session there.
    m_thread.quit();
    // Waits for the thread to end, since a QThread must not be destroyed while it runs.
    m_thread.wait();
}

void ListTally::request(const QString &connectionString, const QString &sql, const QVariantMap &params)
{
    if (!m_worker) {
        m_worker = new TallyWorker(m_latest);
        m_worker->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        connect(m_worker, &TallyWorker::tallied, this, &ListTally::answer);
        connect(m_worker, &TallyWorker::failed, this, &ListTally::fail);
        m_thread.start();
    }
    // Raised before the interrupt, so whatever the running request still sends carries an old
    // ticket.
    const quint64 ticket = ++m_latest;
    m_pending = true;
    m_worker->interrupt();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, ticket, connectionString, sql, params] {
            worker->run(ticket, connectionString, sql, params);
        },
        Qt::QueuedConnection);
}

void ListTally::drop()
{
    if (!m_pending)
        return;
    m_pending = false;
    ++m_latest;
    if (m_worker)
        m_worker->interrupt();
}

void ListTally::answer(quint64 ticket, const QVariantList &values)
{
    // An answer may already be queued here when the next request is made: ticket 1 arriving when
    // m_latest is 2 is ignored.
    if (ticket != m_latest.load() || !m_pending)
        return;
    // Cleared before the signal, so a receiver may make a new request from its slot.
    m_pending = false;
    emit tallied(values);
}

void ListTally::fail(quint64 ticket, const QString &message)
{
    if (ticket != m_latest.load() || !m_pending)
        return;
    m_pending = false;
    emit failed(message);
}

void ListTally::closeSessions()
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    for (ListTally *tally : std::as_const(tallies())) {
        // Blocks until the worker has closed its session. A worker exists only with its thread
        // started, so the call is taken up.
        if (tally->m_worker)
            QMetaObject::invokeMethod(tally->m_worker, &TallyWorker::closeSession, Qt::BlockingQueuedConnection);
    }
}

} // namespace Vel
