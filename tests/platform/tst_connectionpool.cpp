#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

#include <QtTest>

#include <memory>

// Closed connections are kept a short while for the next connection to the
// same database: a server session, or a SQLite file with its schema read.
class tst_ConnectionPool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void closedSessionServesTheNextOpen();
    void onlyTheSameDatabaseTakesIt();
    void sessionInATransactionEnds();
    void endedSessionIsNotHandedOut();
    void keepsOnlyAFew();
    void sqliteFileServesTheNextOpen();
    void replacedSqliteFileIsNotHandedOut();

private:
    std::unique_ptr<Vel::SqlConnection> opened(const QString &connectionString = {}) const;
    static int backendPid(Vel::SqlConnection &connection);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_fixture;
};

void tst_ConnectionPool::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_fixture = std::make_unique<SqlFixture>(*m_db);
    m_fixture->exec(QStringLiteral("create table t (b_id varchar(10) primary key)"));
}

void tst_ConnectionPool::init()
{
    const bool sqliteTest = QByteArray(QTest::currentTestFunction()).contains("Sqlite");
    if (sqliteTest != (TestDatabase::backend() == Vel::SqlDialect::SQLite))
        QSKIP(sqliteTest ? "SQLite only" : "server sessions only");
    Vel::SqlConnection::closeIdleSessions();
}

std::unique_ptr<Vel::SqlConnection> tst_ConnectionPool::opened(const QString &connectionString) const
{
    auto connection = std::make_unique<Vel::SqlConnection>();
    connection->setConnectionString(connectionString.isEmpty() ? m_db->connectionString() : connectionString);
    connection->open();
    return connection;
}

int tst_ConnectionPool::backendPid(Vel::SqlConnection &connection)
{
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select pg_backend_pid()"));
    q.open();
    return q.field(0).value().toInt();
}

void tst_ConnectionPool::closedSessionServesTheNextOpen()
{
    int pid = 0;
    {
        auto first = opened();
        pid = backendPid(*first);
    }
    auto second = opened();
    QCOMPARE(backendPid(*second), pid);
    // Closed by hand and opened again, a connection takes its own session back.
    second->close();
    QVERIFY(!second->isOpen());
    second->open();
    QCOMPARE(backendPid(*second), pid);
}

void tst_ConnectionPool::onlyTheSameDatabaseTakesIt()
{
    auto first = opened();
    const int pid = backendPid(*first);
    first.reset();
    const QString other = TestDatabase::postgresServer() + QStringLiteral(";Database=postgres");
    auto elsewhere = opened(QStringLiteral("Provider=PostgreSQL;") + other);
    QVERIFY(backendPid(*elsewhere) != pid);
    auto same = opened();
    QCOMPARE(backendPid(*same), pid);
}

void tst_ConnectionPool::sessionInATransactionEnds()
{
    auto first = opened();
    const int pid = backendPid(*first);
    first->beginTransaction();
    Vel::SqlQuery insert(first.get());
    insert.setSql(QStringLiteral("insert into t (b_id) values ('open')"));
    insert.execSql();
    first.reset();
    auto second = opened();
    QVERIFY(backendPid(*second) != pid);
    QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from t where b_id='open'")).toInt(), 0);
}

void tst_ConnectionPool::endedSessionIsNotHandedOut()
{
    auto first = opened();
    const int pid = backendPid(*first);
    first.reset();
    m_fixture->exec(QStringLiteral("select pg_terminate_backend(:pid)"), {pid});
    QTRY_COMPARE(m_fixture->value(QStringLiteral("select count(*) from pg_stat_activity where pid=:pid"), {pid}).toInt(), 0);
    auto second = opened();
    QVERIFY(backendPid(*second) != pid);
}

void tst_ConnectionPool::keepsOnlyAFew()
{
    const int before = m_fixture->settledServerConnections();
    {
        std::vector<std::unique_ptr<Vel::SqlConnection>> many;
        for (int i = 0; i < 6; ++i)
            many.push_back(opened());
        QCOMPARE(m_fixture->otherServerConnections(), before + 6);
    }
    // Two of the six stay for reuse; the server ends the others.
    QTRY_COMPARE(m_fixture->otherServerConnections(), before + 2);
    QCOMPARE(m_fixture->settledServerConnections(), before);
}

// A kept SQLite connection keeps its Qt connection name: the next owner's
// connection has the same one.
void tst_ConnectionPool::sqliteFileServesTheNextOpen()
{
    QString name;
    {
        auto first = opened();
        name = first->database().connectionName();
    }
    QVERIFY(QSqlDatabase::contains(name));
    auto second = opened();
    QCOMPARE(second->database().connectionName(), name);
    // A connection that ran a transaction to its end is kept too.
    second->beginTransaction();
    Vel::SqlQuery insert(second.get());
    insert.setSql(QStringLiteral("insert into t (b_id) values ('kept')"));
    insert.execSql();
    second->commit();
    second.reset();
    QCOMPARE(opened()->database().connectionName(), name);
    // One closed in the middle of a transaction is not: it rolled back and closed.
    auto third = opened();
    third->beginTransaction();
    Vel::SqlQuery open(third.get());
    open.setSql(QStringLiteral("insert into t (b_id) values ('open')"));
    open.execSql();
    third.reset();
    QVERIFY(!QSqlDatabase::contains(name));
    QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from t where b_id='open'")).toInt(), 0);
}

// A file deleted or replaced while its connection was kept: the next open
// reads the file now at the path.
void tst_ConnectionPool::replacedSqliteFileIsNotHandedOut()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("replaced.db"));
    const QString connectionString = QStringLiteral("Provider=SQLite;Data Source=%1").arg(file);
    const auto create = [&](const QString &table) {
        Vel::SqlConnection c;
        c.setConnectionString(connectionString);
        c.open(Vel::SqlConnection::OpenMode::CreateIfMissing);
        Vel::SqlQuery q(&c);
        q.setSql(QStringLiteral("create table %1 (id integer)").arg(table));
        q.execSql();
    };
    create(QStringLiteral("first_file"));
    QVERIFY(QFile::remove(file));
    create(QStringLiteral("second_file"));
    auto connection = opened(connectionString);
    QVERIFY(connection->hasTable(QStringLiteral("second_file")));
    QVERIFY(!connection->hasTable(QStringLiteral("first_file")));
    connection.reset();
    // Deleted: the file is missing, not read from the kept connection.
    QVERIFY(QFile::remove(file));
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, opened(connectionString));
}

QTEST_MAIN(tst_ConnectionPool)
#include "tst_connectionpool.moc"
