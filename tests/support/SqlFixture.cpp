/*
 * Runs a test's own SQL over one connection that the constructor opens and every query helper
 * shares. The session counts and the PostgreSQL way of losing a connection are ordinary queries
 * sent through value and exec on it, so they see the server from outside the code under test.
 */
#include "SqlFixture.h"

#include "TestDatabase.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QTest>

namespace {

// Connections of this process open on the server to the same database.
int openClientConnections(const QString &database)
{
    int open = 0;
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString &name : names) {
        // The false keeps this lookup from opening a connection that is closed, which would change
        // the number being counted.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && db.driverName() == QLatin1String("QPSQL") && db.databaseName() == database)
            ++open;
    }
    return open;
}

void bindAll(Vel::SqlQuery &q, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        q.param(i).setValue(params.at(i));
}

} // namespace

SqlFixture::SqlFixture(const TestDatabase &database)
    : m_connection(std::make_unique<Vel::SqlConnection>())
{
    m_connection->setConnectionString(database.connectionString());
    m_connection->open();
}

SqlFixture::~SqlFixture() = default;

void SqlFixture::exec(const QString &sql, const QVariantList &params)
{
    Vel::SqlQuery q(m_connection.get());
    q.setSql(sql);
    bindAll(q, params);
    q.execSql();
}

QVariant SqlFixture::value(const QString &sql, const QVariantList &params)
{
    Vel::SqlQuery q(m_connection.get());
    q.setSql(sql);
    bindAll(q, params);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

int SqlFixture::otherServerConnections()
{
    // The one taken off is the fixture's own session, which the view lists too.
    return value(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()")).toInt() - 1;
}

int SqlFixture::settledServerConnections()
{
    // Sessions kept for reuse are not any window's.
    Vel::SqlConnection::closeIdleSessions();
    const QString database = value(QStringLiteral("select current_database()")).toString();
    // The fixture's own connection is among the open ones: with three open in this process, two
    // others are expected on the server.
    const int expected = openClientConnections(database) - 1;
    // After ten seconds the last count is returned even if it differs, so a leaked session fails
    // the caller's comparison instead of hanging the test.
    QDeadlineTimer deadline(10000);
    int count = otherServerConnections();
    while (count != expected && !deadline.hasExpired()) {
        QTest::qWait(50);
        count = otherServerConnections();
    }
    return count;
}

void SqlFixture::loseConnection(Vel::SqlConnection &connection)
{
    if (connection.dialect() == Vel::SqlDialect::SQLite) {
        connection.database().close();
        return;
    }
    Vel::SqlQuery pid(&connection);
    // Asked over the connection to be lost, because the function names the session that runs it;
    // the fixture's own session then ends that one.
    pid.setSql(QStringLiteral("select pg_backend_pid()"));
    pid.open();
    const QVariant backend = pid.field(0).value();
    exec(QStringLiteral("select pg_terminate_backend(:pid)"), {backend});
    QTRY_COMPARE(value(QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"), {backend}).toInt(), 0);
    // A backend leaves the activity view a moment before its socket closes;
    // a user's next click comes much later than that.
    QTest::qWait(300);
}
