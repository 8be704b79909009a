#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/SystemTables.h>
#include <framework/TDMObj.h>

#include <platform/DatabaseError.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QtTest>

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

private:
    int serverConnections();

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
    return SqlFixture(*m_db).otherServerConnections();
}

void tst_DataModule::connectsThroughStorelink()
{
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    QCOMPARE(DMObj.data(), dm);
    QVERIFY(dm->ADOConnection->isOpen());
    QCOMPARE(dm->ADOConnection->connectionString(), m_db->connectionString());
    QCOMPARE(dm->q_tmp->connection(), dm->ADOConnection);
    QCOMPARE(dm->q_view->connection(), dm->ADOConnection);
    QCOMPARE(dm->q_update->connection(), dm->ADOConnection);
    SystemTables::require(*dm->ADOConnection);
}

void tst_DataModule::twoDataModulesOwnTwoConnections()
{
    QObject owner;
    TDMObj *first = CreateDataModule(&owner);
    first->q_tmp->setSql(QStringLiteral("select b_id from b_user order by b_id"));
    first->q_tmp->open();
    QCOMPARE(first->q_tmp->recordCount(), 1);

    TDMObj *second = CreateDataModule(&owner);
    QVERIFY(first != second);
    QCOMPARE(DMObj.data(), second);
    QVERIFY(first->ADOConnection != second->ADOConnection);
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
    const int before = pg ? serverConnections() : 0;
    {
        QObject window;
        for (int i = 0; i < 5; ++i)
            CreateDataModule(&window);
        if (pg)
            QCOMPARE(serverConnections(), before + 5);
    }
    QVERIFY(DMObj.isNull());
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
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, DMObj->q_tmp);
}

void tst_DataModule::missingSqliteFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing.db"));
    qputenv("VELMORA_DB", QStringLiteral("Provider=SQLite;Data Source=%1").arg(file).toUtf8());
    QObject owner;
    try {
        CreateDataModule(&owner);
        QFAIL("connected to a missing file");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(file));
}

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
    }
}

void tst_DataModule::databaseWithoutSystemTablesNamesTheTool()
{
    const auto empty = TestDatabase::createEmpty();
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    try {
        SystemTables::require(*dm->ADOConnection);
        QFAIL("accepted a database without system tables");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("velmora-db create")), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(tst_DataModule)
#include "tst_datamodule.moc"
