/*
 * Drives SqlQuery and SqlConnection against a real database, either PostgreSQL or SQLite, covering
 * parameters, value conversion, errors, kept statements and held reads. Most tests share the
 * connection m_conn and the table t_probe, which initTestCase creates and init empties before each
 * run. Tests that look at prepared statements, break a link or hold a read open a connection of
 * their own with newConnection, so that the shared one stays out of it. preparedOn asks the
 * database itself what is prepared, which lets a test tell a reused statement from a new one.
 */
#include <tests/support/MappedLibraries.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/lists/ListCursor.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>

#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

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
    void datesReadBackTheSame_data();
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
    void switchingTextsKeepsStatements();
    void failedStatementIsPreparedAnew();
    void reconnectedLinkPreparesAgain();
    void everyStatementStopsTheHeldRead_data();
    void everyStatementStopsTheHeldRead();
    void heldReadIsOneAtATime();
    void postgresClientLoadsOnlyForPostgres();

private:
    // What the database holds prepared on connection, as names or addresses.
    QStringList preparedOn(SqlConnection &connection);
    void loseLink(SqlConnection &connection);
    std::unique_ptr<SqlConnection> newConnection();

    // Destroyed in reverse order, so the connection closes before the test database and the
    // isolation go.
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
    // The key column ignores case on both backends, and the tests of text comparison rest on that.
    // The column order matters too: other tests expect d at position 1, ts at 2, amount at 4 and
    // pic at 5.
    q.setSql(QStringLiteral("create table t_probe (b_id %1 primary key, d date, ts timestamp, flag integer, "
                            "amount numeric(18,4), pic %2)")
                 .arg(pg ? "citext" : "text collate nocase", pg ? "bytea" : "blob"));
    q.execSql();
}

// Qt Test calls this before every test function and again before every data row, so the tests can
// reuse keys such as a without meeting rows of an earlier run.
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
    // The name goes into the text in one spelling and is looked up in another: :b_Id in the
    // statement, B_iD in the call.
    q.setSql(QStringLiteral("insert into t_probe (b_id, flag) values (:%1, :flag)").arg(sqlName));
    QCOMPARE(q.paramCount(), 2);
    q.paramByName(lookupName).setString(QStringLiteral("K1"));
    q.paramByName(QStringLiteral("FLAG")).setInteger(-1);
    q.execSql();

    // One name used twice in any case is one parameter.
    q.setSql(QStringLiteral("select * from t_probe where b_id=:k or b_id=:K"));
    // :k and :K count once, so the single value set below fills both places.
    QCOMPARE(q.paramCount(), 1);
    q.paramByName(QStringLiteral("k")).setString(QStringLiteral("K1"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    // An unknown name raises an error; no parameter is added for it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.paramByName(QStringLiteral("nope")));
}

void tst_SqlQuery::placeholdersInsideLiteralsAreText()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id) values ('v')"));
    q.execSql();
    // Three lookalikes stand beside the one real parameter: in a literal, in a literal after a
    // doubled quote, which does not end it, and in a comment. Only :real may be counted or
    // replaced.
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
    // An invalid QDate or QDateTime is the way to write NULL through the typed setters.
    q.paramByName(QStringLiteral("d")).setDate(QDate());
    q.paramByName(QStringLiteral("ts")).setDateTime(QDateTime());
    q.execSql();

    // An empty text for a date parameter is NULL too.
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("b"));
    // The type is declared first, so that the empty text is taken as a missing date and not as
    // text.
    q.paramByName(QStringLiteral("d")).setDataType(FieldType::Date);
    q.paramByName(QStringLiteral("d")).setValue(QString());
    q.paramByName(QStringLiteral("ts")).setDateTime(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    q.execSql();

    q.setSql(QStringLiteral("select count(*) from t_probe where d is null and ts is null"));
    q.open();
    // Row a has neither date, while row b has a time but no date. That makes one row here and two
    // in the next count.
    QCOMPARE(q.field(0).asInteger(), 1);
    q.setSql(QStringLiteral("select count(*) from t_probe where d is null"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 2);
    q.setSql(QStringLiteral("select d from t_probe where b_id='a'"));
    q.open();
    // A NULL field still answers each getter: empty text, and a date that is not valid.
    QVERIFY(q.field(0).isNull());
    QCOMPARE(q.field(0).asString(), QString());
    QVERIFY(!q.field(0).asDate().isValid());
}

// A date-time reads back as written and is stored as the client's wall
// clock, whatever time zone the server gives its sessions.
void tst_SqlQuery::datesReadBackTheSame_data()
{
    QTest::addColumn<QString>("serverZone"); // empty: the server's own
    QTest::newRow("the server's zone") << "";
    QTest::newRow("a zone far from the client's") << "Pacific/Kiritimati";
}

void tst_SqlQuery::datesReadBackTheSame()
{
    QFETCH(QString, serverZone);
    const bool pg = m_conn->dialect() == SqlDialect::PostgreSQL;
    SqlFixture fixture(*m_db);
    // Only PostgreSQL has a zone for its sessions, so on SQLite both data rows run the same steps.
    if (pg && !serverZone.isEmpty()) {
        fixture.exec(QStringLiteral("do $$ begin execute format('alter database %I set timezone to %L', "
                                    "current_database(), '%1'); end $$")
                         .arg(serverZone));
        SqlConnection::closeIdleSessions(); // so that the next session is a new one
    }
    // Opened between setting the zone and resetting it: a session takes the database's zone when
    // it starts and keeps it afterwards.
    const auto connection = newConnection();
    // Put back at once, before any check can end the function early, so that sessions opened by
    // later tests do not inherit the distant zone.
    if (pg && !serverZone.isEmpty())
        fixture.exec(QStringLiteral("do $$ begin execute format('alter database %I reset timezone', "
                                    "current_database()); end $$"));
    // Kiritimati is 14 hours ahead of UTC. If the value were treated as a moment in UTC and
    // converted, 14:30:05 would turn into 04:30:05 on the next day.
    const QDateTime written(QDate(2023, 2, 5), QTime(14, 30, 5));
    SqlQuery q(connection.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, d, ts) values (:b_id, :d, :ts)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("a"));
    q.paramByName(QStringLiteral("d")).setDate(QDate(2023, 2, 5));
    q.paramByName(QStringLiteral("ts")).setDateTime(written);
    q.execSql();

    q.setSql(QStringLiteral("select d, ts from t_probe where d=:d"));
    q.paramByName(QStringLiteral("d")).setDate(QDate(2023, 2, 5));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("d")).asDate(), QDate(2023, 2, 5));
    QCOMPARE(q.fieldByName(QStringLiteral("d")).asString(), QStringLiteral("2023-02-05"));
    QCOMPARE(q.fieldByName(QStringLiteral("ts")).asDateTime(), written);
    // Looks at what is stored without going through SqlQuery. On PostgreSQL the server turns the
    // timestamp into text itself, so two conversions that cancel each other out could not hide
    // here.
    QCOMPARE(fixture.value(QStringLiteral("select %1 from t_probe").arg(pg ? "ts::text" : "ts")).toString(),
             QStringLiteral("2023-02-05 14:30:05"));
    // The catalogue keeps date and date-time apart, and finds the table under a name in capitals
    // as well.
    QCOMPARE(m_conn->tableColumns(QStringLiteral("t_probe")).at(1).type, FieldType::Date);
    QCOMPARE(m_conn->tableColumns(QStringLiteral("T_PROBE")).at(2).type, FieldType::DateTime);
}

void tst_SqlQuery::flagsAreMinusOneAndZero()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, flag) values (:b_id, :flag)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("yes"));
    // No type is declared: the bool alone has to become -1 in the integer column, and false has to
    // become 0.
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
    // An underscore in a LIKE pattern stands for any one character, so a_b also matches the
    // underscore that is stored.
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
    // Case is ignored only when comparing; the text comes back in the spelling it was stored with.
    QCOMPARE(q.field(0).asString(), stored);
}

void tst_SqlQuery::nulIsDroppedFromText()
{
    // Three characters, with a NUL in the middle; AB is what must arrive.
    const QString typed = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B");
    SqlQuery q(m_conn.get());
    // Declared as text, and untyped as a filter value comes.
    q.setSql(QStringLiteral("insert into t_probe (b_id) values (:b_id)"));
    q.paramByName(QStringLiteral("b_id")).setString(typed);
    q.execSql();
    q.setSql(QStringLiteral("select b_id from t_probe where b_id like :v"));
    // The pattern loses its NUL as well and becomes AB%, which matches the stored AB.
    q.paramByName(QStringLiteral("v")).setValue(typed + u'%');
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(0).asString(), QStringLiteral("AB"));
}

void tst_SqlQuery::blobRoundTrip()
{
    QByteArray bytes;
    // 4096 bytes are sixteen runs through all 256 values, so zero bytes, quotes and backslashes
    // all occur.
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(i % 256));
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, pic) values (:b_id, :pic)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("p"));
    q.paramByName(QStringLiteral("pic")).setBlob(bytes);
    q.execSql();
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("none"));
    // A null QByteArray is stored as NULL, as the last check of this test confirms.
    q.paramByName(QStringLiteral("pic")).setBlob(QByteArray());
    q.execSql();

    q.setSql(QStringLiteral("select pic from t_probe where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("p"));
    q.open();
    QCOMPARE(q.field(0).asBytes(), bytes);
    // Only the value changes: the same text can be opened again without setting it anew.
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("none"));
    q.open();
    QVERIFY(q.field(0).isNull());
}

void tst_SqlQuery::numericTextIsConverted()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, amount) values (:b_id, :amount)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("n"));
    // Declared as a decimal, so that the text is converted to a number before it is stored.
    q.paramByName(QStringLiteral("amount")).setDataType(FieldType::BCD);
    q.paramByName(QStringLiteral("amount")).setValue(QStringLiteral("1234.5"));
    q.execSql();
    q.setSql(QStringLiteral("select amount from t_probe"));
    q.open();
    QCOMPARE(q.field(0).asFloat(), 1234.5);
    // The column has four decimal places, yet the text comes back without padding: 1234.5 and not
    // 1234.5000.
    QCOMPARE(q.field(0).asString(), QStringLiteral("1234.5"));
}

void tst_SqlQuery::badNumberIsAnError()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("insert into t_probe (b_id, amount) values (:b_id, :amount)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("n"));
    q.paramByName(QStringLiteral("amount")).setDataType(FieldType::Float);
    q.paramByName(QStringLiteral("amount")).setValue(QStringLiteral("1.2.3"));
    // Setting the value raises nothing; the bad number is reported when the statement runs.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.execSql());
}

void tst_SqlQuery::errorsCarryTheDatabaseMessage()
{
    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("select * from no_such_table"));
    try {
        q.open();
        // Reached only if open did not raise, since the missing table should have led to the
        // handler below.
        QFAIL("no error raised");
    } catch (const DatabaseError &e) {
        // The database's words are kept for the log, the message is the program's own.
        QVERIFY2(e.serverText().contains(QStringLiteral("no_such_table")), qPrintable(e.serverText()));
        QVERIFY2(e.message().contains(QStringLiteral("请联系管理员")), qPrintable(e.message()));
    }
    // After a failed open the query does not count as open.
    QVERIFY(!q.isActive());

    q.setSql(QStringLiteral("insert into t_probe (b_id) values (:b_id)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("dup"));
    q.execSql();
    // The same values run a second time, so the primary key refuses them.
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
    // The loop to follow over a result: first, then next until eof. It leaves the query past its
    // last row, which the checks below rely on.
    for (q.first(); !q.eof(); q.next())
        ids << q.fieldByName(QStringLiteral("b_id")).asString();
    QCOMPARE(ids, QStringList({"r1", "r2"}));
    QVERIFY(q.eof());
    QVERIFY(q.fieldByName(QStringLiteral("FLAG")).isNull()); // past the end reads NULL
    // A column the result does not have is an error even past the end, where an existing one reads
    // NULL.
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
    // The connection is passed as the parent too, so this query goes when the connection does and
    // must not be deleted here.
    auto *handed = new SqlQuery(callers.get(), callers.get());
    const QString sql = QStringLiteral("select * from t_probe where b_id=:b_id and d=:d");
    handed->setSql(sql);
    // A capital X for a row stored as x: the copied statement still has to find it through the key
    // column that ignores case.
    handed->paramByName(QStringLiteral("b_id")).setString(QStringLiteral("X"));
    handed->paramByName(QStringLiteral("d")).setDate(QDate(2024, 3, 5));
    handed->open();
    // Turns null by itself once the query is destroyed, unlike the plain pointer, which must not
    // be used after that.
    const QPointer<SqlQuery> guard(handed);

    SqlQuery copy(m_conn.get());
    // Takes over the text with the parameters' values and types but not the open state, so the
    // copy has to be opened on its own connection.
    copy.assignStatement(*guard);
    QCOMPARE(copy.sql(), sql);
    QVERIFY(!copy.isActive());
    QCOMPARE(copy.paramCount(), 2);
    QCOMPARE(copy.paramByName(QStringLiteral("B_ID")).value().toString(), QStringLiteral("X"));
    QCOMPARE(copy.paramByName(QStringLiteral("d")).dataType(), handed->paramByName(QStringLiteral("d")).dataType());

    // The original goes before the copy is opened, so the copy must not depend on anything the
    // original owned.
    callers.reset();
    QVERIFY(guard.isNull());
    copy.open();
    QCOMPARE(copy.recordCount(), 1);
    QCOMPARE(copy.connection(), m_conn.get());
}

void tst_SqlQuery::transactionRollsBack()
{
    SqlQuery q(m_conn.get());
    // Begun on the connection and not on the query: whatever runs on m_conn until the rollback
    // belongs to it.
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
    // The whole string is looked up as one table name and is not found; nothing in it is run.
    QVERIFY(!m_conn->hasTable(QStringLiteral("t_probe; drop table b_user")));
    // hasTable answers with false, whereas checkedTable and checkedColumn raise, so their result
    // can go straight into a statement's text.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_conn->checkedTable(QStringLiteral("b_user where 1=1")));
    QVERIFY(!m_conn->checkedTable(QStringLiteral("t_probe")).isEmpty());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_conn->checkedColumn(QStringLiteral("t_probe"), QStringLiteral("x")));
    // The columns come in the order of the create statement, so the positions below change if
    // t_probe does.
    const QList<ColumnInfo> columns = m_conn->tableColumns(QStringLiteral("t_probe"));
    QCOMPARE(columns.size(), 6);
    QCOMPARE(columns.at(0).name.toLower(), QStringLiteral("b_id"));
    QCOMPARE(columns.at(4).type, FieldType::BCD);
    QCOMPARE(columns.at(5).type, FieldType::Blob);
}

// Gives an open connection to the same test database, owned by the caller. Rows written through
// m_conn are visible on it once they are committed.
std::unique_ptr<SqlConnection> tst_SqlQuery::newConnection()
{
    auto connection = std::make_unique<SqlConnection>();
    connection->setConnectionString(m_db->connectionString());
    connection->open();
    return connection;
}

// Lists the statements the database holds prepared for one connection, in a fixed order, so that
// two lists can be compared. An equal list means that nothing was dropped and nothing prepared
// anew.
QStringList tst_SqlQuery::preparedOn(SqlConnection &connection)
{
    QStringList statements;
    if (connection.dialect() == SqlDialect::PostgreSQL) {
        SqlQuery q(&connection);
        // This view shows only the session that asks, so the question has to go through the very
        // connection being examined.
        q.setSql(QStringLiteral("select name from pg_prepared_statements order by name"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            statements << q.field(0).asString();
        return statements;
    }
    const QVariant handle = connection.database().driver()->handle();
    // The QVariant holds a sqlite3 pointer, and constData gives the address of that pointer, hence
    // the extra dereference. The handle remains the driver's own.
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    // Starting from null gives the first statement, and each call gives the next until null comes
    // back. SQLite statements have no names, so their addresses identify them.
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        statements << QString::number(quintptr(s), 16);
    statements.sort();
    return statements;
}

// Breaks the link beneath the connection but leaves the object in use, so the next statement has
// to find its own way back to the database.
void tst_SqlQuery::loseLink(SqlConnection &connection)
{
    SqlFixture(*m_db).loseConnection(connection);
}

// A shared query goes back and forth between a few texts: each keeps the
// statement it was prepared into, and the store stays bounded.
void tst_SqlQuery::switchingTextsKeepsStatements()
{
    const auto connection = newConnection();
    SqlQuery q(connection.get());
    // One round runs three texts in turn on the same query: insert, update, select. Round 2 writes
    // the key k2 with flag 2 and amount 3.0 and reads both back, so a value left over from another
    // round would show.
    const auto round = [&q](int i) {
        const QString id = QStringLiteral("k%1").arg(i);
        q.setSql(QStringLiteral("insert into t_probe (b_id, flag) values (:b_id, :flag)"));
        q.paramByName(QStringLiteral("b_id")).setString(id);
        q.paramByName(QStringLiteral("flag")).setInteger(i);
        q.execSql();
        q.setSql(QStringLiteral("update t_probe set amount = :amount where b_id = :b_id"));
        q.paramByName(QStringLiteral("amount")).setFloat(i * 1.5);
        q.paramByName(QStringLiteral("b_id")).setString(id);
        // execSql returns the number of rows changed.
        QCOMPARE(q.execSql(), 1);
        q.setSql(QStringLiteral("select flag, amount from t_probe where b_id = :b_id"));
        q.paramByName(QStringLiteral("b_id")).setString(id);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field(0).asInteger(), i);
        QCOMPARE(q.field(1).asFloat(), i * 1.5);
    };
    round(0);
    q.close();
    // Taken after one round, with the query closed: one statement for each of the three texts.
    const QStringList kept = preparedOn(*connection);
    QCOMPARE(kept.size(), 3);
    for (int i = 1; i < 5; ++i)
        round(i);
    q.close();
    // Four more rounds leave the same names or addresses, so every text found its earlier
    // statement again.
    QCOMPARE(preparedOn(*connection), kept);
    // A kept text set again starts with its parameters NULL and untyped.
    q.setSql(QStringLiteral("update t_probe set amount = :amount where b_id = :b_id"));
    QCOMPARE(q.paramCount(), 2);
    QVERIFY(q.param(0).isNull());
    QCOMPARE(q.param(0).dataType(), FieldType::Unknown);
    QCOMPARE(q.param(1).name(), QStringLiteral("b_id"));

    // Many texts: the ones run longest ago make way.
    for (int i = 0; i < 20; ++i) {
        q.setSql(QStringLiteral("select %1 from t_probe where b_id = :b_id").arg(i));
        q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("k1"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), i);
    }
    q.close();
    const int held = int(preparedOn(*connection).size());
    // More than one shows that texts are kept side by side, and at most 8 of the twenty shows that
    // the store has a limit. The exact number is left open.
    QVERIFY2(held > 1 && held <= 8, qPrintable(QString::number(held)));
}

// A statement that failed, to prepare or to run, is not kept: once the
// cause is gone the same text runs again.
void tst_SqlQuery::failedStatementIsPreparedAnew()
{
    const auto connection = newConnection();
    SqlQuery q(connection.get());
    // The table does not exist yet, so this text fails before it can return anything.
    q.setSql(QStringLiteral("select * from t_later where b_id = :b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("a"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());

    // The table is created and altered over the shared connection, so the one under test is not
    // told of the change by its own statements.
    SqlQuery ddl(m_conn.get());
    ddl.setSql(QStringLiteral("create table t_later (b_id varchar(10), n integer)"));
    ddl.execSql();
    ddl.setSql(QStringLiteral("insert into t_later values ('a', 1)"));
    ddl.execSql();
    // Opened again without setting text or value: both have outlived the failure.
    q.open();
    QCOMPARE(q.fieldCount(), 2);
    QCOMPARE(q.recordCount(), 1);

    // Another text in between, then the table changes shape under the kept
    // statement: PostgreSQL refuses it once, SQLite prepares it itself.
    q.setSql(QStringLiteral("select n from t_later where b_id = :b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("a"));
    q.open();
    ddl.setSql(QStringLiteral("alter table t_later add column m integer"));
    ddl.execSql();
    q.setSql(QStringLiteral("select * from t_later where b_id = :b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("a"));
    // Only PostgreSQL may raise here, and only once: the failure has to discard the old statement,
    // so that the second open prepares a new one.
    try {
        q.open();
    } catch (const DatabaseError &) {
        QCOMPARE(connection->dialect(), SqlDialect::PostgreSQL);
        q.open();
    }
    // Three columns, the new m among them, show that the result follows the altered table.
    QCOMPARE(q.fieldCount(), 3);
    q.setSql(QStringLiteral("select n from t_later where b_id = :b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("a"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);

    // A run that fails (a key taken) leaves the text usable with new values.
    q.setSql(QStringLiteral("insert into t_probe (b_id) values (:b_id)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("once"));
    q.execSql();
    // The key once is taken by the run before, so this one fails. The next run changes only the
    // value and must succeed with the same text.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.execSql());
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("twice"));
    QCOMPARE(q.execSql(), 1);
    // init empties only t_probe, so this test has to remove its own table.
    ddl.setSql(QStringLiteral("drop table t_later"));
    ddl.execSql();
}

// Statements prepared on a link that went away are prepared again on the
// new one, every kept text alike.
void tst_SqlQuery::reconnectedLinkPreparesAgain()
{
    const auto connection = newConnection();
    SqlQuery q(connection.get());
    // Two texts, so that one of the lost statements belongs to a text that is not the current one
    // when the link breaks.
    const QStringList texts{QStringLiteral("select count(*) from t_probe where b_id <> :b_id"),
                            QStringLiteral("select count(*) from t_probe where b_id = :b_id")};
    for (const QString &text : texts) {
        q.setSql(text);
        q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("x"));
        q.open();
    }
    loseLink(*connection);
    for (const QString &text : texts) {
        q.setSql(text);
        q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("x"));
        q.open();
        // t_probe is empty, so both counts are 0; what matters is that each open succeeds on the
        // new link.
        QCOMPARE(q.field(0).asInteger(), 0);
    }
    // A text not used before the loss, which also shows that the new link accepts writes.
    q.setSql(QStringLiteral("insert into t_probe (b_id) values (:b_id)"));
    q.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("after"));
    QCOMPARE(q.execSql(), 1);
}

namespace {

// A held read that does nothing but count how often it is told to stop. It never lets go by
// itself, so a count that stays at 1 means the connection forgot it after stopping it.
struct CountingRead : SqlConnection::HeldRead
{
    void stopRead() override { ++stops; }
    int stops = 0;
};

} // namespace

// Whatever runs on the connection stops the read it holds first, once.
void tst_SqlQuery::everyStatementStopsTheHeldRead_data()
{
    QTest::addColumn<QString>("statement");
    // Each name selects a branch in the test below. A name without a branch of its own falls
    // through to the last one, which closes the connection.
    for (const char *statement :
         {"open", "exec", "list", "transaction", "columns", "table names", "stored select", "close"})
        QTest::newRow(statement) << statement;
}

void tst_SqlQuery::everyStatementStopsTheHeldRead()
{
    QFETCH(QString, statement);
    const auto connection = newConnection();
    // Declared after the connection and therefore destroyed before it, so the connection must no
    // longer hold it when the function ends.
    CountingRead read;
    connection->holdRead(&read);
    SqlQuery q(connection.get());
    q.setSql(QStringLiteral("select count(*) from t_probe"));
    if (statement == u"open") {
        q.open();
    } else if (statement == u"exec") {
        q.setSql(QStringLiteral("delete from t_probe where b_id = 'none'"));
        q.execSql();
    } else if (statement == u"list") {
        ListCursor list(connection.get());
        list.open(q.sql(), {});
        list.finish();
    } else if (statement == u"transaction") {
        // Both calls act on the connection, and still the read may be stopped only once.
        connection->beginTransaction();
        connection->rollback();
    } else if (statement == u"columns") {
        // Without this the columns could be answered from what is already known, and no statement
        // would reach the connection.
        SqlConnection::forgetCatalogue();
        QVERIFY(!connection->tableColumns(QStringLiteral("t_probe")).isEmpty());
    } else if (statement == u"table names") {
        QVERIFY(connection->tableNames().contains(QStringLiteral("t_probe")));
    } else if (statement == u"stored select") {
        StoredSelect::open(q);
    } else {
        connection->close();
    }
    // Exactly one, also for the branches that do several things in a row.
    QCOMPARE(read.stops, 1);

    // A read let go is no longer the connection's to stop.
    connection->holdRead(&read);
    // Let go before the close, so the count stays at 1 although the read was held a second time.
    connection->letGo(&read);
    connection->close();
    QCOMPARE(read.stops, 1);
}

void tst_SqlQuery::heldReadIsOneAtATime()
{
    const auto connection = newConnection();
    CountingRead first, second;
    connection->holdRead(&first);
    // Holding the read that is already held is not a change, so it is not stopped.
    connection->holdRead(&first);
    QCOMPARE(first.stops, 0);
    // A connection has room for one read: taking the second stops the first.
    connection->holdRead(&second);
    QCOMPARE(first.stops, 1);
    connection->letGo(&first); // no longer held: leaves the second be
    // Asks the connection to make way for a statement without running one, and that alone stops
    // the held read.
    connection->readyForStatement();
    QCOMPARE(second.stops, 1);
    QCOMPARE(first.stops, 1);
}

void tst_SqlQuery::postgresClientLoadsOnlyForPostgres()
{
    // A list read and a session closed, as every window does: a program on
    // SQLite starts without libpq and all it brings, and never loads it.
    const std::unique_ptr<SqlConnection> connection = newConnection();
    ListCursor list(connection.get());
    list.open(QStringLiteral("select b_id from t_probe"), {});
    list.finish();
    connection->close();
    const bool pg = m_conn->dialect() == SqlDialect::PostgreSQL;
    // On SQLite both libraries must be absent, on PostgreSQL both present. What is mapped belongs
    // to the whole process, so on SQLite this also covers the tests that ran before it.
    QCOMPARE(MappedLibraries::contains("VelmoraPgClient.so"), pg);
    QCOMPARE(MappedLibraries::contains("libpq.so"), pg);
}

QTEST_MAIN(tst_SqlQuery)
#include "tst_sqlquery.moc"
