#pragma once

#include <platform/core/PlatformExport.h>

#include <QObject>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>

namespace Vel {

class TallyWorker;

// A listing's count and sums, asked for on the GUI thread and answered
// there when a worker thread has run them on a connection of its own. Only
// the newest request is answered: a request not yet answered when the next
// one comes (the user searched again) is dropped, and stopped if it runs.
class VELMORA_PLATFORM_EXPORT ListTally : public QObject
{
    Q_OBJECT

public:
    explicit ListTally(QObject *parent = nullptr);
    ~ListTally() override;

    // sql returns one row; the worker connects to the database of
    // connectionString.
    void request(const QString &connectionString, const QString &sql, const QVariantMap &params);
    // Drops the request not yet answered.
    void drop();
    bool isPending() const { return m_pending; }

    // Ends the workers' sessions; they connect again when next asked.
    static void closeSessions();

signals:
    void tallied(const QVariantList &values);
    void failed(const QString &message);

private:
    void answer(quint64 ticket, const QVariantList &values);
    void fail(quint64 ticket, const QString &message);

    std::atomic<quint64> m_latest{0};
    QThread m_thread;
    TallyWorker *m_worker = nullptr; // lives in m_thread once started
    bool m_pending = false;
};

} // namespace Vel
