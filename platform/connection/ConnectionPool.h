#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <deque>

namespace Vel {

// Connections whose owners closed them, kept open a short while for the
// next owner with the same connection string: every window and dialog opens
// a connection of its own, and a new server session, or a SQLite file whose
// schema is read anew, costs far more than taking over an idle one. Only a
// few are kept, each for a short time, so a day of use does not grow the
// number of server sessions. Used on the application's thread only.
class ConnectionPool : public QObject
{
public:
    // Null outside the application's thread.
    static ConnectionPool *instance();
    ~ConnectionPool() override;

    // Takes over the open connection of that name; false when it cannot be
    // reused (a transaction running, the session gone): the caller closes it.
    bool park(const QString &connectionName, const QString &connectionString);
    // The name of a kept connection to the same database, now the caller's;
    // empty when there is none.
    QString take(const QString &connectionString);
    void closeAll();

private:
    explicit ConnectionPool(QObject *parent);

    struct Idle
    {
        QString connectionName;
        QString connectionString;
        QDeadlineTimer expiry;
    };
    void closeExpired();
    void scheduleExpiry();
    // Open, outside a transaction and reading nothing; a SQLite file still
    // the one at its path.
    static bool reusable(const QString &connectionName);
    static void closeConnection(const QString &connectionName);

    std::deque<Idle> m_idle; // oldest first
    QTimer m_expiryTimer;
};

} // namespace Vel
