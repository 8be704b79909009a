#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/DatabaseError.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QtTest>

using namespace Vel;

class tst_SqlQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void paramNamesMatchWithoutCase_data();
    void paramNamesMatchWithoutCase();
    void placeholdersInsideLiteralsAreText();
    void nullAndEmptyDates();
    void datesReadBackTheSame();
    void flagsAreMinusOneAndZero();
    void textComparesWithoutCase_data();
    void textComparesWithoutCase();
    void blobRoundTrip();
    void nulIsDroppedFromText();
    void numericTextIsConverted();
    void badNumberIsAnError();
    void errorsCarryTheDatabaseMessage();
    void fieldsByNameWithoutCase();
    void handOverCopiesSqlAndValues();
    void transactionRollsBack();
    void catalogueChecksIdentifiers();

private:
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlConnection> m_conn;
};

void tst_SqlQuery::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_conn = std::make_unique<SqlConnection>();
    m_conn->setConnectionString(m_db->connectionString());
    m_conn->open();

    SqlQuery q(m_conn.get());
    const bool pg = m_conn->dialect() == SqlDialect::PostgreSQL;
    q.setSql(QStringLiteral("create table t_probe (b_id %1 primary key, d date, ts timestamp, flag integer, "
                            "amount numeric(18,4), pic %2)")
                 .arg(pg ? "citext" : "text collate nocase", pg ? "bytea" : "blob"));
    q.execSql();
}

void tst_SqlQuery::init()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("delete from t_probe"));
    q.execSql();
}

void tst_SqlQuery::paramNamesMatchWithoutCase_data()
{
    QTest::addColumn<QString>("sqlName");
    QTest::addColumn<QString>("lookupName");
    QTest::newRow("same") << "B_ID" << "B_ID";
    QTest::newRow("lower lookup") << "B_ID" << "b_id";
    QTest::newRow("mixed") << "b_Id" << "B_iD";
}

void tst_SqlQuery::paramNamesMatchWithoutCase()
{
    QFETCH(QString, sqlName);
    QFETCH(QString, lookupName);
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, flag) values (:%1, :flag)").arg(sqlName));
    QCOMPARE(q.paramCount(), 2);
    q.paramByName(lookupName).setString(QStringLiteral("K1"));
    q.paramByName(QStringLiteral("FLAG")).setInteger(-1);
    q.execSql();

    // One name used twice in any case is one parameter.
    q.setSql(QStringLiteral("select * from t_probe where b_id=:k or b_id=:K"));
    QCOMPARE(q.paramCount(), 1);
    q.paramByName(QStringLiteral("k")).setString(QStringLiteral("K1"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.paramByName(QStringLiteral("nope")));
}

void tst_SqlQuery::placeholdersInsideLiteralsAreText()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id) values ('v')"));
    q.execSql();
    q.setSql(QStringLiteral("select ':notaparam' as a, 'it''s :x' as b, b_id as c from t_probe "
                            "where b_id=:real -- :comment\n"));
    QCOMPARE(q.paramCount(), 1);
    QCOMPARE(q.param(0).name(), QStringLiteral("real"));
    q.param(0).setString(QStringLiteral("v"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("a")).asString(), QStringLiteral(":notaparam"));
    QCOMPARE(q.fieldByName(QStringLiteral("b")).asString(), QStringLiteral("it's :x"));
    QCOMPARE(q.fieldByName(QStringLiteral("c")).asString(), QStringLiteral("v"));
}

void tst_SqlQuery::nullAndEmptyDates()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, d, ts) values (:b_id, :d, :ts)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("a"));
    q.paramByName(QStringLiteral("d")).setDate(QDate());
    q.paramByName(QStringLiteral("ts")).setDateTime(QDateTime());
    q.execSql();

    // An empty text for a date parameter is NULL too.
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("b"));
    q.paramByName(QStringLiteral("d")).setDataType(FieldType::Date);
    q.paramByName(QStringLiteral("d")).setValue(QString());
    q.paramByName(QStringLiteral("ts")).setDateTime(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    q.execSql();

    q.setSql(QStringLiteral("select count(*) from t_probe where d is null and ts is null"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
    q.setSql(QStringLiteral("select count(*) from t_probe where d is null"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 2);
    q.setSql(QStringLiteral("select d from t_probe where b_id='a'"));
    q.open();
    QVERIFY(q.field(0).isNull());
    QCOMPARE(q.field(0).asString(), QString());
    QVERIFY(!q.field(0).asDate().isValid());
}

void tst_SqlQuery::datesReadBackTheSame()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, d, ts) values (:b_id, :d, :ts)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("a"));
    q.paramByName(QStringLiteral("d")).setDate(QDate(2023, 2, 5));
    q.paramByName(QStringLiteral("ts")).setDateTime(QDateTime(QDate(2023, 2, 5), QTime(14, 30, 5)));
    q.execSql();

    q.setSql(QStringLiteral("select d, ts from t_probe where d=:d"));
    q.paramByName(QStringLiteral("d")).setDate(QDate(2023, 2, 5));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("d")).asDate(), QDate(2023, 2, 5));
    QCOMPARE(q.fieldByName(QStringLiteral("d")).asString(), QStringLiteral("2023-02-05"));
    QCOMPARE(q.fieldByName(QStringLiteral("ts")).asDateTime(), QDateTime(QDate(2023, 2, 5), QTime(14, 30, 5)));
    QCOMPARE(m_conn->tableColumns(QStringLiteral("t_probe")).at(1).type, FieldType::Date);
    QCOMPARE(m_conn->tableColumns(QStringLiteral("T_PROBE")).at(2).type, FieldType::DateTime);
}

void tst_SqlQuery::flagsAreMinusOneAndZero()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, flag) values (:b_id, :flag)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("yes"));
    q.paramByName(QStringLiteral("flag")).setValue(true);
    q.execSql();
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("no"));
    q.paramByName(QStringLiteral("flag")).setValue(false);
    q.execSql();

    q.setSql(QStringLiteral("select b_id, flag from t_probe where flag=-1"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("b_id")).asString(), QStringLiteral("yes"));
    QCOMPARE(q.fieldByName(QStringLiteral("flag")).asInteger(), -1);
    QVERIFY(q.fieldByName(QStringLiteral("flag")).asBool());
    q.setSql(QStringLiteral("select flag from t_probe where b_id='no'"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 0);
    QVERIFY(!q.field(0).asBool());
}

void tst_SqlQuery::textComparesWithoutCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::newRow("latin equal") << "Shanghai Trading" << "b_id=:v" << "SHANGHAI trading";
    QTest::newRow("latin like") << "Shanghai Trading" << "b_id like :v" << "%TRAD%";
    QTest::newRow("cjk equal") << "上海贸易公司" << "b_id=:v" << "上海贸易公司";
    QTest::newRow("cjk like") << "上海贸易公司" << "b_id like :v" << "%贸易%";
    QTest::newRow("mixed like") << "光明 Co." << "b_id like :v" << "光明 co%";
    QTest::newRow("underscore") << "A_B" << "b_id like :v" << "a_b";
}

void tst_SqlQuery::textComparesWithoutCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, sql);
    QFETCH(QString, value);
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id) values (:b_id)"));
    q.paramByName(QStringLiteral("b_id")).setString(stored);
    q.execSql();

    q.setSql(QStringLiteral("select b_id from t_probe where ") + sql);
    q.paramByName(QStringLiteral("v")).setString(value);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(0).asString(), stored);
}

void tst_SqlQuery::nulIsDroppedFromText()
{
    const QString typed = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B");
    SqlQuery q(m_conn.get());
    // Declared as text, and untyped as a filter value comes.
    q.setSql(QStringLiteral("insert into t_probe (b_id) values (:b_id)"));
    q.paramByName(QStringLiteral("b_id")).setString(typed);
    q.execSql();
    q.setSql(QStringLiteral("select b_id from t_probe where b_id like :v"));
    q.paramByName(QStringLiteral("v")).setValue(typed + u'%');
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(0).asString(), QStringLiteral("AB"));
}

void tst_SqlQuery::blobRoundTrip()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(i % 256));
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, pic) values (:b_id, :pic)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("p"));
    q.paramByName(QStringLiteral("pic")).setBlob(bytes);
    q.execSql();
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("none"));
    q.paramByName(QStringLiteral("pic")).setBlob(QByteArray());
    q.execSql();

    q.setSql(QStringLiteral("select pic from t_probe where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("p"));
    q.open();
    QCOMPARE(q.field(0).asBytes(), bytes);
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("none"));
    q.open();
    QVERIFY(q.field(0).isNull());
}

void tst_SqlQuery::numericTextIsConverted()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, amount) values (:b_id, :amount)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("n"));
    q.paramByName(QStringLiteral("amount")).setDataType(FieldType::BCD);
    q.paramByName(QStringLiteral("amount")).setValue(QStringLiteral("1234.5"));
    q.execSql();
    q.setSql(QStringLiteral("select amount from t_probe"));
    q.open();
    QCOMPARE(q.field(0).asFloat(), 1234.5);
    QCOMPARE(q.field(0).asString(), QStringLiteral("1234.5"));
}

void tst_SqlQuery::badNumberIsAnError()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, amount) values (:b_id, :amount)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("n"));
    q.paramByName(QStringLiteral("amount")).setDataType(FieldType::Float);
    q.paramByName(QStringLiteral("amount")).setValue(QStringLiteral("1.2.3"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.execSql());
}

void tst_SqlQuery::errorsCarryTheDatabaseMessage()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("select * from no_such_table"));
    try {
        q.open();
        QFAIL("no error raised");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("no_such_table")), qPrintable(e.message()));
    }
    QVERIFY(!q.isActive());

    q.setSql(QStringLiteral("insert into t_probe (b_id) values (:b_id)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("dup"));
    q.execSql();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.execSql());
}

void tst_SqlQuery::fieldsByNameWithoutCase()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, flag) values ('r1', 1)"));
    q.execSql();
    q.setSql(QStringLiteral("insert into t_probe (b_id, flag) values ('r2', 2)"));
    q.execSql();
    q.setSql(QStringLiteral("select B_ID, Flag from t_probe order by flag"));
    q.open();
    QCOMPARE(q.recordCount(), 2);
    QStringList ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.fieldByName(QStringLiteral("b_id")).asString();
    QCOMPARE(ids, QStringList({"r1", "r2"}));
    QVERIFY(q.eof());
    QVERIFY(q.fieldByName(QStringLiteral("FLAG")).isNull()); // past the end reads NULL
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.fieldByName(QStringLiteral("missing")));
}

// A report window keeps a guard on the caller's query and copies its
// statement onto a connection of its own; the caller's query may go first.
void tst_SqlQuery::handOverCopiesSqlAndValues()
{
    SqlQuery insert(m_conn.get());
    insert.setSql(QStringLiteral("insert into t_probe (b_id, d) values ('x', '2024-03-05')"));
    insert.execSql();

    auto callers = std::make_unique<SqlConnection>();
    callers->setConnectionString(m_db->connectionString());
    callers->open();
    auto *handed = new SqlQuery(callers.get(), callers.get());
    const QString sql = QStringLiteral("select * from t_probe where b_id=:b_id and d=:d");
    handed->setSql(sql);
    handed->paramByName(QStringLiteral("b_id")).setString(QStringLiteral("X"));
    handed->paramByName(QStringLiteral("d")).setDate(QDate(2024, 3, 5));
    handed->open();
    const QPointer<SqlQuery> guard(handed);

    SqlQuery copy(m_conn.get());
    copy.assignStatement(*guard);
    QCOMPARE(copy.sql(), sql);
    QVERIFY(!copy.isActive());
    QCOMPARE(copy.paramCount(), 2);
    QCOMPARE(copy.paramByName(QStringLiteral("B_ID")).value().toString(), QStringLiteral("X"));
    QCOMPARE(copy.paramByName(QStringLiteral("d")).dataType(), handed->paramByName(QStringLiteral("d")).dataType());

    callers.reset();
    QVERIFY(guard.isNull());
    copy.open();
    QCOMPARE(copy.recordCount(), 1);
    QCOMPARE(copy.connection(), m_conn.get());
}

void tst_SqlQuery::transactionRollsBack()
{
    SqlQuery q(m_conn.get());
    m_conn->beginTransaction();
    q.setSql(QStringLiteral("insert into t_probe (b_id) values ('tx')"));
    q.execSql();
    m_conn->rollback();
    q.setSql(QStringLiteral("select count(*) from t_probe"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 0);
}

void tst_SqlQuery::catalogueChecksIdentifiers()
{
    QVERIFY(m_conn->hasTable(QStringLiteral("S_COLUMNLIB")));
    QVERIFY(!m_conn->hasTable(QStringLiteral("t_probe; drop table b_user")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_conn->checkedTable(QStringLiteral("b_user where 1=1")));
    QVERIFY(!m_conn->checkedTable(QStringLiteral("t_probe")).isEmpty());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_conn->checkedColumn(QStringLiteral("t_probe"), QStringLiteral("x")));
    const QList<ColumnInfo> columns = m_conn->tableColumns(QStringLiteral("t_probe"));
    QCOMPARE(columns.size(), 6);
    QCOMPARE(columns.at(0).name.toLower(), QStringLiteral("b_id"));
    QCOMPARE(columns.at(4).type, FieldType::BCD);
    QCOMPARE(columns.at(5).type, FieldType::Blob);
}

QTEST_MAIN(tst_SqlQuery)
#include "tst_sqlquery.moc"
