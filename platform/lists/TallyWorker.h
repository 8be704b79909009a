#pragma once

#include <QMutex>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QWaitCondition>

#include <atomic>
#include <memory>

struct sqlite3;

namespace Vel {

class SqlConnection;
class SqlQuery;

// Runs a listing's count and sums on a thread of its own, on a connection
// of its own, so that a scan of a long list never holds up its window. It
// lives in that thread; interrupt() may be called from any other.
//
// A stop reaches only the statement it was sent for: a PostgreSQL cancel
// stops whatever its session runs when it lands, so the worker starts no
// statement while one is on its way, and one whose statement has ended
// meanwhile is not sent at all.
class TallyWorker : public QObject
{
    Q_OBJECT

public:
    // latest is the ticket of the newest request: any older one is stale.
    explicit TallyWorker(const std::atomic<quint64> &latest);
    ~TallyWorker() override;

    // Runs sql (one row of aggregates) on the database of connectionString,
    // unless a newer request came meanwhile.
    void run(quint64 ticket, const QString &connectionString, const QString &sql, const QVariantMap &params);
    void closeSession();
    // Stops the statement running now when it is stale.
    void interrupt();

signals:
    void tallied(quint64 ticket, const QVariantList &values);
    void failed(quint64 ticket, const QString &message);

private:
    void openSession(const QString &connectionString);
    void startStatement(quint64 ticket);
    void endStatement();
    void waitForCancel(); // with m_lock held
    void sendCancel(quint64 statement, const std::shared_ptr<void> &request);

    const std::atomic<quint64> &m_latest;
    std::unique_ptr<SqlConnection> m_connection;
    std::unique_ptr<SqlQuery> m_query;
    // Guards what interrupt() and a cancel on its way read against the
    // worker's own thread.
    QMutex m_lock;
    QWaitCondition m_cancelled;
    quint64 m_running = 0;   // the ticket of the statement running, or 0
    quint64 m_statement = 0; // counts the statements started
    quint64 m_stopped = 0;   // the statement a stop was last sent for
    bool m_cancelOnItsWay = false;
    sqlite3 *m_sqlite = nullptr;
    std::shared_ptr<void> m_pgCancel;
};

} // namespace Vel
