/*
 * Checks how CreateDataModule connects to the database that VELMORA_DB names, how DMObj follows
 * the data modules that are alive, and what a DatabaseError says when connecting or reconnecting
 * fails. The tests hand their modules to local QObject owners, so ending a scope or resetting an
 * owner is what releases a module. Dropped connections are made from outside through SqlFixture;
 * the module's own queries then show whether it recovers. Several tests leave VELMORA_DB pointing
 * elsewhere, so they depend on init() to choose the test database again.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/SystemTables.h>
#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

#include <QtTest>

// Holds no data module of its own: each test makes the ones it needs, because their number and
// lifetime are part of what is checked.
class tst_DataModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void connectsThroughStorelink();
    void twoDataModulesOwnTwoConnections();
    void releasedWithItsOwner();
    void releasedLatestFallsBackToTheOneBefore();
    void missingSqliteFileIsNotCreated();
    void unreachableServerIsReported();
    void databaseWithoutSystemTablesNamesTheTool();
    void fileThatIsNoDatabaseIsSaidSo_data();
    void fileThatIsNoDatabaseIsSaidSo();
    void foreignSqliteDatabaseIsSaidSo();
    void lostConnectionReconnectsBeforeTheNextStatement();
    void saveInterruptedByTheDropLeavesNothing();
    void unreachableOnReconnectIsSaidSo();

private:
    // Only meaningful on PostgreSQL; the caller asks for it under its pg flag.
    int serverConnections();
    // Takes the data module's connection away underneath it: on PostgreSQL
    // its server session is ended, on SQLite the file is closed.
    void loseConnection(TDMObj &dm);
    // Counts through SqlFixture and not through the data module under test, so the number shows
    // what was really stored.
    int logRows(const QString &opType);

    // Declared before m_db and therefore destroyed after it: the isolation still stands while the
    // database is taken down.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_DataModule::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
}

void tst_DataModule::init()
{
    m_db->makeCurrent();
}

int tst_DataModule::serverConnections()
{
    // Once the server has let go of the sessions closed just before.
    return SqlFixture(*m_db).settledServerConnections();
}

void tst_DataModule::connectsThroughStorelink()
{
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    QCOMPARE(DMObj.data(), dm);
    QVERIFY(dm->ADOConnection->isOpen());
    QCOMPARE(dm->ADOConnection->connectionString(), m_db->connectionString());
    // The queries share the module's one connection, so a transaction begun on ADOConnection also
    // covers what q_tmp runs. saveInterruptedByTheDropLeavesNothing builds on that.
    QCOMPARE(dm->q_tmp->connection(), dm->ADOConnection);
    QCOMPARE(dm->q_view->connection(), dm->ADOConnection);
    QCOMPARE(dm->q_update->connection(), dm->ADOConnection);
    // Throws a DatabaseError when the system tables are missing, so simply returning is the check.
    SystemTables::require(*dm->ADOConnection);
}

void tst_DataModule::twoDataModulesOwnTwoConnections()
{
    QObject owner;
    TDMObj *first = CreateDataModule(&owner);
    first->q_tmp->setSql(QStringLiteral("select b_id from b_user order by b_id"));
    first->q_tmp->open();
    // The test data holds a single user, admin. The row is read again below, once the second
    // module exists.
    QCOMPARE(first->q_tmp->recordCount(), 1);

    TDMObj *second = CreateDataModule(&owner);
    QVERIFY(first != second);
    QCOMPARE(DMObj.data(), second);
    QVERIFY(first->ADOConnection != second->ADOConnection);
    // Qt registers database connections by name, and adding one under a name in use replaces the
    // earlier one. Distinct names keep the first module's connection alive.
    QVERIFY(first->ADOConnection->database().connectionName()
            != second->ADOConnection->database().connectionName());

    // The older one keeps its rows and still works.
    QCOMPARE(first->q_tmp->fieldByName(QStringLiteral("b_id")).asString(), QStringLiteral("admin"));
    first->q_update->setSql(QStringLiteral("select count(*) from s_module"));
    first->q_update->open();
    QVERIFY(first->q_update->field(0).asInteger() >= 1);
}

void tst_DataModule::releasedWithItsOwner()
{
    const bool pg = m_db->dialect() == Vel::SqlDialect::PostgreSQL;
    // Sessions kept for reuse are ended (and not counted), so that each
    // module connects anew and what it leaves behind shows.
    const int before = pg ? serverConnections() : 0;
    {
        QObject window;
        // Five modules under one owner must hold five sessions: with 2 counted before, the server
        // shows 7 here and 2 again after the block.
        for (int i = 0; i < 5; ++i)
            CreateDataModule(&window);
        if (pg)
            QCOMPARE(serverConnections(), before + 5);
    }
    QVERIFY(DMObj.isNull());
    // A server may need a moment to end a session its client has closed, so the count is polled
    // instead of read once.
    if (pg)
        QTRY_COMPARE(serverConnections(), before);
}

// Windows close in any order: the module's current data module is always the
// newest that is still alive.
void tst_DataModule::releasedLatestFallsBackToTheOneBefore()
{
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    auto third = std::make_unique<QObject>();
    // The modules are made in the order a, b, c. Releasing c makes b current; after a is chosen by
    // hand, releasing a leads back to b, the newest one left.
    TDMObj *a = CreateDataModule(first.get());
    TDMObj *b = CreateDataModule(second.get());
    TDMObj *c = CreateDataModule(third.get());
    QCOMPARE(DMObj.data(), c);
    third.reset();
    QCOMPARE(DMObj.data(), b);
    DMObj = a; // made current again on purpose
    QCOMPARE(DMObj.data(), a);
    first.reset();
    QCOMPARE(DMObj.data(), b);
    QCOMPARE(DMObj->q_tmp->connection(), b->ADOConnection);
    second.reset();
    QVERIFY(DMObj.isNull());
    // With no module left, going through DMObj throws a DatabaseError instead of following a null
    // pointer, so late callers get an error they can report.
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, DMObj->q_tmp);
}

// SQLite by itself creates a missing file when it opens one, and a mistyped path would then look
// like an empty database. Creation has to be asked for, as foreignSqliteDatabaseIsSaidSo does with
// CreateIfMissing.
void tst_DataModule::missingSqliteFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing.db"));
    qputenv("VELMORA_DB", QStringLiteral("Provider=SQLite;Data Source=%1").arg(file).toUtf8());
    QObject owner;
    try {
        CreateDataModule(&owner);
        // Ends the test at once, so a connect that succeeds cannot pass by skipping the catch.
        QFAIL("connected to a missing file");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(file));
}

// Needs no skip for SQLite: VELMORA_DB alone picks the provider, so the PostgreSQL path runs
// whichever database the tests use.
void tst_DataModule::unreachableServerIsReported()
{
    // A port on this machine where nothing listens.
    qputenv("VELMORA_DB", "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=velmora;User ID=nobody");
    QObject owner;
    try {
        CreateDataModule(&owner);
        QFAIL("connected to nothing");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("无法连接数据库")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("127.0.0.1")));
        QVERIFY(e.message().contains(QStringLiteral("数据库服务器没有应答")));
    }
}

void tst_DataModule::databaseWithoutSystemTablesNamesTheTool()
{
    const auto empty = TestDatabase::createEmpty();
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    try {
        // Connecting to an empty database succeeds; only this call notices that the tables are
        // missing. Code that needs them has to make it after CreateDataModule.
        SystemTables::require(*dm->ADOConnection);
        QFAIL("accepted a database without system tables");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("velmora-db create")), qPrintable(e.message()));
    }
}

void tst_DataModule::fileThatIsNoDatabaseIsSaidSo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 48 bytes repeated 200 times give 9600 bytes, with no SQLite header at the start.
    QTest::newRow("text") << QByteArray("Provider=SQLite; this is a note, not a database\n").repeated(200);
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4096, '\x01');
    // The length 16 keeps the zero byte that ends SQLite's header string; without it the array
    // would stop at 15. With the 4080 bytes added the file is 4096 bytes long, right at its start
    // and senseless after it.
    QByteArray damaged("SQLite format 3\0", 16);
    damaged += QByteArray(4080, '\xff');
    QTest::newRow("damaged header") << damaged;
}

// Here CreateDataModule itself has to throw. A valid SQLite file of another program gets past it
// and is refused by SystemTables::require.
void tst_DataModule::fileThatIsNoDatabaseIsSaidSo()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("other.db"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closing writes out what QFile still buffers, before the data module opens the same file.
    out.close();
    qputenv("VELMORA_DB", QStringLiteral("Provider=SQLite;Data Source=%1").arg(file).toUtf8());
    QObject owner;
    try {
        CreateDataModule(&owner);
        QFAIL("opened a file that is no database");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("不是 Velmora 数据库")), qPrintable(e.message()));
        QVERIFY(e.message().contains(file));
    }
}

void tst_DataModule::foreignSqliteDatabaseIsSaidSo()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("foreign.db"));
    {
        // Lives in its own block, so this connection is gone before the data module opens the
        // file.
        Vel::SqlConnection other;
        other.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1").arg(file));
        other.open(Vel::SqlConnection::OpenMode::CreateIfMissing);
        Vel::SqlQuery q(&other);
        q.setSql(QStringLiteral("create table invoices (id integer)"));
        q.execSql();
    }
    qputenv("VELMORA_DB", QStringLiteral("Provider=SQLite;Data Source=%1").arg(file).toUtf8());
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    try {
        SystemTables::require(*dm->ADOConnection);
        QFAIL("accepted another program's database");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("不是 Velmora 数据库")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("velmora-db create")));
    }
}

void tst_DataModule::loseConnection(TDMObj &dm)
{
    SqlFixture(*m_db).loseConnection(*dm.ADOConnection);
}

int tst_DataModule::logRows(const QString &opType)
{
    return SqlFixture(*m_db).value(QStringLiteral("select count(*) from s_Log where OpType = :t"), {opType}).toInt();
}

// No transaction is open at either drop, so nothing unfinished is lost and the next statement can
// run on a new connection.
void tst_DataModule::lostConnectionReconnectsBeforeTheNextStatement()
{
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    loseConnection(*dm);
    // Even a write, which is never repeated, finds a working connection.
    dm->q_update->setSql(QStringLiteral("insert into s_Log (OpType) values ('reconnected')"));
    dm->q_update->execSql();
    // Exactly 1: the insert was neither lost with the old connection nor run twice.
    QCOMPARE(logRows(QStringLiteral("reconnected")), 1);

    loseConnection(*dm);
    dm->q_tmp->setSql(QStringLiteral("select count(*) from b_user"));
    dm->q_tmp->open();
    QCOMPARE(dm->q_tmp->field(0).asInteger(), 1);
    // init() does not empty s_Log, and the next test counts all its rows and expects 0.
    SqlFixture(*m_db).exec(QStringLiteral("delete from s_Log"));
}

// Inside a transaction a silent reconnect would be wrong: the first insert went with the old
// session, and the second would be stored alone. The statement therefore throws, and the caller
// has to roll back.
void tst_DataModule::saveInterruptedByTheDropLeavesNothing()
{
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    dm->ADOConnection->beginTransaction();
    dm->q_tmp->setSql(QStringLiteral("insert into s_Log (OpType) values ('half')"));
    dm->q_tmp->execSql();
    loseConnection(*dm);
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, dm->q_tmp->execSql());
    // Has to work although the session that held the transaction is already gone.
    dm->ADOConnection->rollback();
    QCOMPARE(logRows(QStringLiteral("half")), 0);

    // The next action finds the data module working again.
    dm->q_tmp->setSql(QStringLiteral("select count(*) from s_Log"));
    dm->q_tmp->open();
    QCOMPARE(dm->q_tmp->field(0).asInteger(), 0);
}

void tst_DataModule::unreachableOnReconnectIsSaidSo()
{
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    // Storelink now names a database that is not there.
    qputenv("VELMORA_DB", "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=velmora;User ID=nobody");
    // The reconnect goes by what VELMORA_DB says now, not by the string of the first connect;
    // otherwise the test database would simply answer again.
    loseConnection(*dm);
    dm->q_tmp->setSql(QStringLiteral("select count(*) from b_user"));
    try {
        dm->q_tmp->open();
        QFAIL("a lost connection answered");
    } catch (const Vel::DatabaseError &e) {
        // The message has to name both the failed reconnect and the cause reported by the connect
        // below it.
        QVERIFY2(e.message().contains(QStringLiteral("重新连接失败")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("无法连接数据库")));
    }
}

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_DataModule)
#include "tst_datamodule.moc"
