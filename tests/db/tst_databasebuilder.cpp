#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <db/builder/DatabaseBuilder.h>
#include <db/builder/DatabaseChecker.h>
#include <db/builder/DialectWriter.h>

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>
#include <platform/VelmoraError.h>

#include <QtTest>

class tst_DatabaseBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtDatabaseMatchesTheSource();
    void everyAbstractTypeMapsToItsFieldType();
    void firstAdministratorHasNoPassword();
    void textColumnsCompareWithoutCase();
    void refusesADatabaseThatHoldsTables();
    void replaceRebuildsFromScratch();
    void checkReportsMissingTablesAndColumns();
    void failedBuildLeavesNothing();

private:
    std::unique_ptr<Vel::SqlConnection> connect(const QString &connectionString);

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    SchemaSource m_source;
};

void tst_DatabaseBuilder::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db, {.demo = true});
    m_source = SchemaSource::load();
    QVERIFY(m_source.table(QStringLiteral("s_columnlib")));
}

std::unique_ptr<Vel::SqlConnection> tst_DatabaseBuilder::connect(const QString &connectionString)
{
    auto c = std::make_unique<Vel::SqlConnection>();
    c->setConnectionString(connectionString);
    c->open();
    return c;
}

void tst_DatabaseBuilder::builtDatabaseMatchesTheSource()
{
    auto c = connect(m_db->connectionString());
    const QStringList problems = DatabaseChecker(m_source).check(*c);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

    // Same tables, columns and column order as the source, whatever the backend.
    for (const SchemaSource::Statement &st : m_source.statements()) {
        if (st.kind != SchemaSource::Statement::Kind::Table)
            continue;
        const QList<Vel::ColumnInfo> actual = c->tableColumns(st.name);
        QCOMPARE(actual.size(), st.columns.size());
        for (int i = 0; i < actual.size(); ++i) {
            QCOMPARE(actual.at(i).name.toLower(), st.columns.at(i).name.toLower());
            QCOMPARE(actual.at(i).type, DialectWriter::expectedType(st.columns.at(i).type));
        }
    }
}

void tst_DatabaseBuilder::everyAbstractTypeMapsToItsFieldType()
{
    auto c = connect(m_db->connectionString());
    const DialectWriter writer(c->dialect());
    QStringList columns;
    const QStringList types = SchemaSource::abstractTypes();
    for (const QString &t : types)
        columns << QStringLiteral("c_%1 %2").arg(t, writer.columnType(t));
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("create table t_types (%1)").arg(columns.join(u',')));
    q.execSql();
    const QList<Vel::ColumnInfo> actual = c->tableColumns(QStringLiteral("t_types"));
    QCOMPARE(actual.size(), types.size());
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(actual.at(i).type, DialectWriter::expectedType(types.at(i)));
}

void tst_DatabaseBuilder::firstAdministratorHasNoPassword()
{
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select b_id, b_password from b_user where b_id=:id"));
    q.paramByName(QStringLiteral("id")).setString(QStringLiteral("ADMIN"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("b_id")).asString(), QStringLiteral("admin"));
    QVERIFY(q.fieldByName(QStringLiteral("b_password")).asString().isEmpty());
    // Listed in the user list under the delivered category.
    q.setSql(QStringLiteral("select c.mc_a from b_user u join b_user_bmfl c on c.b_id=u.b_cateid where u.b_id=:id"));
    q.paramByName(QStringLiteral("id")).setString(QStringLiteral("admin"));
    q.open();
    QCOMPARE(q.field(0).asString(), QStringLiteral("管理员"));
}

void tst_DatabaseBuilder::textColumnsCompareWithoutCase()
{
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select count(*) from s_module where b_MainTableName=:t"));
    q.paramByName(QStringLiteral("t")).setString(QStringLiteral("B_USER"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
}

void tst_DatabaseBuilder::refusesADatabaseThatHoldsTables()
{
    auto c = connect(m_db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select count(*) from b_user"));
    q.open();
    const qint64 accounts = q.field(0).asInteger();
    QVERIFY(accounts > 1);
    try {
        DatabaseBuilder(m_source).create(m_db->connectionString(), {});
        QFAIL("clobbered a database");
    } catch (const Vel::VelmoraError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("--replace")), qPrintable(e.message()));
    }
    // Nothing was touched.
    q.close();
    q.open();
    QCOMPARE(q.field(0).asInteger(), accounts);
}

void tst_DatabaseBuilder::replaceRebuildsFromScratch()
{
    const auto db = TestDatabase::create();
    {
        auto c = connect(db->connectionString());
        Vel::SqlQuery q(c.get());
        q.setSql(QStringLiteral("insert into b_user (b_id) values ('extra')"));
        q.execSql();
    }
    DatabaseBuilder(m_source).create(db->connectionString(), {false, true});
    auto c = connect(db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("select b_id from b_user"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(0).asString(), QStringLiteral("admin"));
}

void tst_DatabaseBuilder::checkReportsMissingTablesAndColumns()
{
    const auto db = TestDatabase::create();
    auto c = connect(db->connectionString());
    Vel::SqlQuery q(c.get());
    q.setSql(QStringLiteral("drop table s_expression"));
    q.execSql();
    q.setSql(QStringLiteral("drop table b_user"));
    q.execSql();
    q.setSql(QStringLiteral("create table b_user (b_id text primary key, b_name integer)"));
    q.execSql();
    const QStringList problems = DatabaseChecker(m_source).check(*c);
    QVERIFY2(problems.size() >= 3, qPrintable(problems.join(u'\n')));
    QVERIFY(problems.join(u'\n').contains(QStringLiteral("s_Expression")));
    QVERIFY(problems.join(u'\n').contains(QStringLiteral("b_password")));
    QVERIFY(problems.join(u'\n').contains(QStringLiteral("b_name")));
}

void tst_DatabaseBuilder::failedBuildLeavesNothing()
{
    const auto empty = TestDatabase::createEmpty();
    // The second statement fails after the first created its table.
    const auto statements = SchemaSource::parse(
        QStringLiteral("create table t_ok (b_id text primary key);\ncreate table t_ok (b_id text primary key);"),
        QStringLiteral("broken.sql"));
    Vel::SqlConnection c;
    c.setConnectionString(empty->connectionString());
    c.open();
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, DatabaseBuilder(SchemaSource::fromStatements(statements)).create(c, {}));
    c.forgetCatalogue();
    QVERIFY(!c.hasTable(QStringLiteral("t_ok")));
}

QTEST_GUILESS_MAIN(tst_DatabaseBuilder)
#include "tst_databasebuilder.moc"
