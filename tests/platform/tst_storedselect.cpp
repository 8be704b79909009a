/*
 * Tests which stored SELECT statements are let through on SQLite and PostgreSQL, how a run is
 * bounded in time and size, and how refusals are worded. The first two test pairs judge SQL text
 * alone, through isSingleSelect() and refusal(). The others run statements against table t, which
 * initTestCase() fills with the single row ('A', 'x'). Those tests open their own connection,
 * while the fixture's session sets up data and counts rows from outside. Several expect exactly
 * that one row, so a test that commits more rows must delete them again before it ends.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/lists/ResultReader.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>
#include <platform/values/ResultRows.h>

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using Vel::SqlDialect;
using Vel::StoredSelect;

class tst_StoredSelect : public QObject
{
    Q_OBJECT

private slots:
    void singleSelect_data();
    void singleSelect();
    void refusedCalls_data();
    void refusedCalls();

    // Qt Test calls this before the first test, wherever it stands among the slots, so the
    // text-only tests above also run after the database is set up. A slot ending in _data fills
    // the table for the test of the same name.
    void initTestCase();
    void tricksWriteNothing_data();
    void tricksWriteNothing();
    void slowStatementEndsAtTheTimeLimit();
    void runsInsideAnOpenTransaction();
    void hugeValueIsRefused_data();
    void hugeValueIsRefused();
    void hugeValueNeverReachesTheClient();
    void resultBeyondItsLimitIsRefused();
    void rowMeasuredByItsColumns_data();
    void rowMeasuredByItsColumns();
    void refusalsSayWhyInChinese_data();
    void refusalsSayWhyInChinese();
    void cursorReadMeetsTheSameGuard_data();
    void cursorReadMeetsTheSameGuard();

private:
    // Members are destroyed in reverse order: the fixture goes first, then the database it was
    // built from, then the isolation. Keep the declarations in this order.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_fixture;
};

// Expected verdict on SQLite and on PostgreSQL.
void tst_StoredSelect::singleSelect_data()
{
    QTest::addColumn<QString>("sql");
    // Two verdicts are needed because the same text can be one statement in one dialect and
    // several in the other.
    QTest::addColumn<bool>("sqlite");
    QTest::addColumn<bool>("postgres");

    QTest::newRow("plain") << "select 1 from t where b_id=:b_id" << true << true;
    QTest::newRow("any case, over lines") << "\n  SeLeCt a\nfrom t\n" << true << true;
    // A separator starts a second statement only when something other than blanks or more
    // semicolons follows it.
    QTest::newRow("trailing semicolons") << "select a from t ;; " << true << true;
    QTest::newRow("leading comments") << "-- rule\n/* why */ select a from t" << true << true;
    QTest::newRow("semicolon in a string") << "select a from t where m='x;y'" << true << true;
    // The doubled quote stays inside the string, so the semicolon after it is still text.
    QTest::newRow("semicolon in a doubled quote") << "select a from t where m='it''s;'" << true << true;
    QTest::newRow("semicolon in a comment") << "select a from t -- a; b\n" << true << true;
    QTest::newRow("semicolon in a quoted name") << "select \"a;b\" from t" << true << true;
    // The verdict is about the shape of the text, not whether the database can run it: SQLite has
    // no :: cast, yet the row passes there too. The :: must also not be confused with the :b_id
    // parameter.
    QTest::newRow("cast") << "select b_id::text from t where b_id=:b_id" << true << true;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("comment only") << "-- select 1" << false << false;
    QTest::newRow("delete") << "delete from t where b_id=:b_id" << false << false;
    QTest::newRow("update") << "update t set a=1" << false << false;
    QTest::newRow("two statements") << "select 1; delete from t" << false << false;
    // The semicolon inside the comment does not count, but the one right after it does, and a drop
    // follows.
    QTest::newRow("second statement after a comment") << "select 1 /* ; */; drop table t" << false << false;
    // The keyword has to be a whole word; a match on the first six letters would let this through.
    QTest::newRow("a word that starts with select") << "selector from t" << false << false;
    // A WITH query passes; the read-only run refuses any write in it.
    QTest::newRow("with clause") << "with x as (select a from t) select * from x" << true << true;
    QTest::newRow("a word that starts with with") << "without from t" << false << false;
    // Text that ends inside a string or comment is refused, since its end cannot be judged.
    QTest::newRow("open string") << "select 'abc" << false << false;
    QTest::newRow("open comment") << "select 1 /* abc" << false << false;

    // Each hides a separator from a reader that knows only '' and "".
    QTest::newRow("E string") << "select E'\\'' ; delete from t; --'" << true << false;
    // PostgreSQL reads \' as an escaped quote, so the string ends at the next quote and the commit
    // is a statement of its own. SQLite takes the backslash as a plain character and '' as a
    // doubled quote, so its string runs on to the last quote and swallows both semicolons.
    QTest::newRow("e string, lower case") << "select e'\\'';commit;delete from t;--'" << true << false;
    // In PostgreSQL $$'$$ is a complete string holding one quote, and the semicolon after it
    // separates. For SQLite the quote opens a string that only the last character closes.
    QTest::newRow("dollar quote") << "select $$'$$; delete from t; --'" << true << false;
    QTest::newRow("tagged dollar quote") << "select $x$'$x$; commit; delete from t; --'" << true << false;
    QTest::newRow("nested comment") << "select 1 /* /* */ '*/ ; delete from t; --'" << true << false;
    // With standard strings this is two strings and a comma, thus one statement. With
    // standard_conforming_strings off, \' does not close the first string, which then ends just
    // before "; delete". The PostgreSQL verdict has to hold under either setting, so it is false.
    QTest::newRow("backslash under the old string rule") << "select 'x\\', '; delete from t; --'" << true << false;
    // Here the dialects swap roles: SQLite accepts [a'] as a name, so the semicolon separates,
    // while PostgreSQL sees the quote open a string that runs to the end.
    QTest::newRow("bracket name") << "select 1 as [a'] ; delete from t; --'" << false << true;
    QTest::newRow("backquote name") << "select 1 as `a'` ; delete from t; --'" << false << true;
    // And what each dialect reads as one statement.
    QTest::newRow("E string holding a separator") << "select E'it\\'s; fine'" << false << true;
    // PostgreSQL keeps a;b inside the string. SQLite has no such quote, so for it the semicolon
    // splits the text.
    QTest::newRow("dollar quote holding a separator") << "select $q$a;b$q$" << false << true;
    QTest::newRow("nested comment holding a separator") << "select 1 /* a /* b */ ; */" << false << true;
    // A dollar-quote tag cannot begin with a digit, so $1 opens no string and the semicolon after
    // it separates in both dialects.
    QTest::newRow("positional parameter is no quote") << "select $1; delete from t" << false << false;
    // A parenthesis left open or closed early is no statement of its own.
    QTest::newRow("parenthesis closed early") << "select 1) as x, (select 2" << false << false;
    // Here the depth ends at 1 instead of 0. The row before has one parenthesis of each kind, so
    // counting alone would pass it; it fails because the depth falls to -1 at the first one.
    QTest::newRow("parenthesis left open") << "select (1" << false << false;
}

void tst_StoredSelect::singleSelect()
{
    QFETCH(QString, sql);
    // QTEST compares with the named column of the current row. A mismatch ends the function, so
    // the PostgreSQL check runs only when the SQLite one held.
    QTEST(StoredSelect::isSingleSelect(sql, SqlDialect::SQLite), "sqlite");
    QTEST(StoredSelect::isSingleSelect(sql, SqlDialect::PostgreSQL), "postgres");
}

void tst_StoredSelect::refusedCalls_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("refused");

    QTest::newRow("aggregates and text functions") << "select count(*), upper(b_id) from t where lower(m)=:b_id"
                                                   << false;
    // A refused name counts only as a call, with a parenthesis after it; as a column it is
    // allowed, quoted or not.
    QTest::newRow("a column of a refused name") << "select \"pg_sleep\", nextval from t" << false;
    QTest::newRow("sleep") << "select pg_sleep(5)" << true;
    // Letter case, blanks and comments between the name and its parenthesis must not hide the
    // call.
    QTest::newRow("sleep, blank and comment before the parenthesis") << "select PG_SLEEP /* x */ (5)" << true;
    QTest::newRow("ending other sessions") << "select pg_terminate_backend(pid) from pg_stat_activity" << true;
    // A call in the WHERE clause is refused just like one in the select list.
    QTest::newRow("cancelling other sessions") << "select 1 from t where pg_cancel_backend(1)" << true;
    QTest::newRow("advisory lock") << "select pg_advisory_lock(1)" << true;
    // A statement_timeout of 0 means no limit in PostgreSQL, so a statement that could set it
    // could run without end.
    QTest::newRow("setting") << "select set_config('statement_timeout', '0', false)" << true;
    // nextval moves the sequence on, and a rollback does not take that back.
    QTest::newRow("sequence") << "select nextval('s')" << true;
    // The schema prefix and the quotes still lead to the same function, so both have to be seen
    // through.
    QTest::newRow("qualified, quoted") << "select \"pg_catalog\".\"pg_sleep\"(1)" << true;
    // The outer function runs the text it is given. The inner pg_sleep sits in a string, where it
    // is no call to a reader of this SQL, so the outer name itself has to be refused.
    QTest::newRow("SQL of its own") << "select query_to_xml('select pg_sleep(9)', true, false, '')" << true;
    QTest::newRow("files") << "select lo_import('/etc/passwd')" << true;
    QTest::newRow("extension") << "select load_extension('x')" << true;
    // The escape \005f stands for an underscore, so PostgreSQL would read this name as pg_sleep.
    QTest::newRow("name hidden in escapes") << "select U&\"pg\\005fsleep\"(1)" << true;
}

void tst_StoredSelect::refusedCalls()
{
    QFETCH(QString, sql);
    QFETCH(bool, refused);
    // A name in Unicode escapes is a PostgreSQL form only.
    const bool postgresOnly = sql.contains(QLatin1String("U&"));
    for (const SqlDialect dialect : {SqlDialect::SQLite, SqlDialect::PostgreSQL}) {
        if (postgresOnly && dialect == SqlDialect::SQLite)
            continue;
        const QString reason = StoredSelect::refusal(sql, dialect);
        // An empty reason means the text is allowed, so the check holds for empty with refused
        // false and for a given reason with refused true. The reason is printed on failure to show
        // what was objected to.
        QVERIFY2(reason.isEmpty() != refused, qPrintable(reason));
    }
}

void tst_StoredSelect::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_fixture = std::make_unique<SqlFixture>(*m_db);
    m_fixture->exec(QStringLiteral("create table t (b_id text primary key, m text)"));
    // This one row is the baseline: later tests compare counts with 1.
    m_fixture->exec(QStringLiteral("insert into t (b_id, m) values ('A', 'x')"));
}

void tst_StoredSelect::tricksWriteNothing_data()
{
    QTest::addColumn<QString>("sql");

    // The commit is there to end any transaction around the statement, so that the delete after it
    // would last.
    QTest::newRow("E string") << "select b_id from t where b_id=E'\\'' ; commit; delete from t; --'";
    QTest::newRow("dollar quote") << "select b_id from t where m=$$'$$; commit; delete from t; --'";
    QTest::newRow("tagged dollar quote") << "select b_id from t where m=$a$'$a$; commit; delete from t; --'";
    QTest::newRow("nested comment") << "select b_id from t /* /* */ '*/ ; commit; delete from t; --'";
    QTest::newRow("bracket name") << "select 1 as [a'] ; delete from t; --'";
    QTest::newRow("backslash") << "select 'x\\', '; commit; delete from t; --'";
    // If this ran with enough rights it would end the fixture's session too, which is why the test
    // queries through the fixture afterwards.
    QTest::newRow("ending every other session")
        << "select pg_terminate_backend(pid) from pg_stat_activity where pid <> pg_backend_pid()";
    QTest::newRow("setting the time limit off") << "select set_config('statement_timeout', '0', false)";
    // This passes as a single statement, so it must be stopped when it runs, either by the grammar
    // (SQLite) or by the read-only run (PostgreSQL).
    QTest::newRow("writing through a WITH") << "with x as (delete from t returning *) select * from x";
}

void tst_StoredSelect::tricksWriteNothing()
{
    QFETCH(QString, sql);
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery query(&connection);
    query.setSql(sql);
    try {
        // No QFAIL follows, because success is allowed here: to SQLite the backslash row is a
        // plain select of two strings. What counts is the state of the table afterwards.
        StoredSelect::open(query);
    } catch (const Vel::DatabaseError &) {
        // Refused, or harmless text the database could not read.
    }
    // Another session sees only committed changes, so this would show a delete that was made to
    // last. The read on the test's own connection below would also show one still uncommitted
    // there.
    QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from t")).toInt(), 1);
    // The fixture's own session, another one, still answers; so does this one.
    query.setSql(QStringLiteral("select b_id from t"));
    StoredSelect::open(query);
    QCOMPARE(query.recordCount(), 1);
}

// A stored statement must end at its time limit, whether the limit is passed to open() or set on
// the query, and the limit must not stay behind on the connection.
void tst_StoredSelect::slowStatementEndsAtTheTimeLimit()
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery query(&connection);
    // Endless on both backends, with no function that could be refused.
    query.setSql(QStringLiteral("select count(*) from (with recursive r(i) as (select 1 union all select i+1 from r)"
                                " select i from r) as x"));
    QElapsedTimer clock;
    clock.start();
    try {
        StoredSelect::open(query, std::chrono::milliseconds(300));
        // QFAIL records the failure and leaves the function, so the catch below cannot mistake it
        // for the expected refusal.
        QFAIL("an endless statement returned");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("秒内没有完成")), qPrintable(e.message()));
    }
    // The bound is far above the 300 ms limit, to leave room for a busy machine while still
    // proving that the statement was cut off.
    QVERIFY(clock.elapsed() < 5000);

    // A statement taken over from another query keeps that query's limit.
    Vel::SqlQuery owner(&connection);
    owner.setSql(query.sql());
    owner.setTimeLimit(std::chrono::milliseconds(300));
    Vel::SqlQuery taken(&connection);
    // The owner is never opened. Its text and its 300 ms pass to the second query, which is then
    // opened with no limit given in the call.
    taken.assignStatement(owner);
    clock.restart();
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, StoredSelect::open(taken));
    QVERIFY(clock.elapsed() < 5000);

    // The limit was for that statement only.
    query.setSql(QStringLiteral("select count(*) from t"));
    // Opened directly, not through StoredSelect, so that nothing but a leftover limit could
    // disturb it.
    query.open();
    QCOMPARE(query.field(0).asInteger(), 1);
    // The short count above would finish even under a leftover 300 ms limit, so PostgreSQL is
    // asked for the setting itself; "0" means no limit is in force.
    if (connection.dialect() == SqlDialect::PostgreSQL) {
        query.setSql(QStringLiteral("select current_setting('statement_timeout')"));
        query.open();
        QCOMPARE(query.field(0).asString(), QStringLiteral("0"));
    }
}

void tst_StoredSelect::runsInsideAnOpenTransaction()
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    connection.beginTransaction();
    Vel::SqlQuery write(&connection);
    write.setSql(QStringLiteral("insert into t (b_id, m) values ('B', 'y')"));
    // The row is not committed yet, so only this connection can see it. Finding it below proves
    // that the stored statement ran inside this transaction.
    write.execSql();

    // The stored statement sees the transaction's rows and leaves it open.
    Vel::SqlQuery rule(&connection);
    rule.setSql(QStringLiteral("select b_id from t where b_id=:b_id"));
    rule.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("B"));
    StoredSelect::open(rule);
    QCOMPARE(rule.recordCount(), 1);
    // Had the stored statement rolled the transaction back, row 'B' would be gone and the fixture
    // would count 1 instead of 2.
    connection.commit();
    QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from t")).toInt(), 2);
    m_fixture->exec(QStringLiteral("delete from t where b_id='B'"));
}

void tst_StoredSelect::hugeValueIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("refused"); // else cut at the limit

    // This asks for 900 million characters. SQLite's printf is expected to give a shortened text
    // here, so the test checks its length rather than waiting for an error.
    QTest::newRow("printf") << "select printf('%.*c', 900000000, 'x')" << false;
    // Each blob of 100,000,000 bytes is already beyond the limit of 33,554,432, so the first row
    // is enough to fail.
    QTest::newRow("random blobs") << "with recursive r(i) as (select 1 union all select i+1 from r where i < 20)"
                                     " select randomblob(100000000) from r"
                                  << true;
    // The hex text has 20,000,000 characters and still fits under 33,554,432; replacing each '0'
    // by three letters makes 60,000,000, which does not. The limit thus has to act inside the last
    // function.
    QTest::newRow("replace") << "select replace(hex(zeroblob(10000000)), '0', 'xyz')" << true;
}

// One SQLite function call runs past the progress handler; the length
// limit stops it as it builds the value.
void tst_StoredSelect::hugeValueIsRefused()
{
    QFETCH(QString, sql);
    QFETCH(bool, refused);
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    if (connection.dialect() != SqlDialect::SQLite)
        QSKIP("SQLite's length limit; hugeValueNeverReachesTheClient covers PostgreSQL");
    Vel::SqlQuery query(&connection);
    query.setSql(sql);
    try {
        StoredSelect::open(query);
        QVERIFY2(!refused, "a huge value was built");
        QVERIFY(query.field(0).asString().size() <= 32 * 1024 * 1024);
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("超过 32 MB 的值")), qPrintable(e.message()));
        // A refused query must be left closed, with no half-read result behind it.
        QVERIFY(!query.isActive());
    }

    // The limit was for the stored statement only.
    query.setSql(QStringLiteral("select length(zeroblob(40000000))"));
    // The blob of 40,000,000 bytes is above 33,554,432, so this plain open succeeds only if the
    // length limit was put back.
    query.open();
    QCOMPARE(query.field(0).asInteger(), 40000000);
}

namespace {

// The process's resident memory in kB, and its peak since the last reset.
qint64 memoryKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Where there is no /proc, as outside Linux, the result is -1.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From a line such as "VmRSS:   1234 kB" the key is cut off, the blanks are trimmed and
        // the part before the next blank, 1234, is returned.
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// On Linux, writing 5 to clear_refs sets the peak (VmHWM) back to the current resident size. QFile
// buffers the byte, which goes out when the file closes on return. False means the peak cannot be
// reset, and the caller then skips its memory check.
bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

// A value far beyond the limit is refused by the database that builds it
// (SQLite as it builds it, PostgreSQL before it sends it), within the time
// limit, and the client never holds it.
void tst_StoredSelect::hugeValueNeverReachesTheClient()
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    const bool sqlite = connection.dialect() == SqlDialect::SQLite;
    Vel::SqlQuery query(&connection);
    // Both texts ask for 200,000,000 characters, about 190 MB against a limit of 32 MB. The
    // PostgreSQL one also ends in an ORDER BY and a semicolon, which must not get in the way of
    // the guard.
    query.setSql(sqlite ? QStringLiteral("select b_id, replace(hex(zeroblob(100000000)), '0', 'x') from t")
                        : QStringLiteral("select b_id, repeat('x', 200000000) from t order by b_id;"));
    // The peak is reset before the call so that earlier tests do not count; its rise over the
    // resident size taken next is what this read needed.
    const bool measured = resetPeakMemory();
    const qint64 before = memoryKb("VmRSS:");
    try {
        StoredSelect::open(query);
        QFAIL("a huge value was read");
    } catch (const Vel::DatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("数据库中保存的语句产生了超过 32 MB 的值，已取消"));
    }
    QVERIFY(!query.isActive());
    if (measured) {
        // Both readings are in kB, so the byte limit is divided by 1024 to match.
        const qint64 grownKb = memoryKb("VmHWM:") - before;
        QVERIFY2(grownKb < StoredSelect::Limits().maxResultBytes / 1024, qPrintable(QString::number(grownKb)));
    }

    // Rows within the limit come as the statement gives them.
    query.setSql(QStringLiteral("select b_id, m, length(m) as n from t order by b_id -- last;"));
    // The text ends in a line comment holding a semicolon, and neither may upset the run. The
    // names checked below show that the guard adds no column and renames none.
    StoredSelect::open(query);
    QCOMPARE(query.fieldNames(), (QStringList{"b_id", "m", "n"}));
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.field(1).asString(), QStringLiteral("x"));
}

void tst_StoredSelect::resultBeyondItsLimitIsRefused()
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    const bool sqlite = connection.dialect() == SqlDialect::SQLite;
    // 300 rows of a megabyte each: beyond the delivered limit, each row within it.
    Vel::SqlQuery query(&connection);
    // SQLite gives 300 blobs of 1,000,000 bytes, 300,000,000 in all, against 268,435,456 for 256
    // MB. PostgreSQL gives 500,000 characters a row, which come to the same size at the two bytes
    // a character takes in a QString.
    query.setSql(sqlite ? QStringLiteral("with recursive r(i) as (select 1 union all select i+1 from r where i < 300)"
                                         " select i, zeroblob(1000000) from r")
                        : QStringLiteral("select i, repeat('x', 500000) from generate_series(1, 300) as i"));
    try {
        StoredSelect::open(query);
        QFAIL("the whole result was read");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("结果超过 256 MB")), qPrintable(e.message()));
    }
    QVERIFY(!query.isActive());
    // Rows read before the limit was reached are dropped, so no caller can take a part for the
    // whole.
    QCOMPARE(query.recordCount(), 0);

    // The same limit, told smaller, on a plain table; within it all is read.
    m_fixture->exec(QStringLiteral("insert into t (b_id, m) values ('L1', :m), ('L2', :m)"),
                    {QString(100000, u'长')});
    query.setSql(QStringLiteral("select m from t where b_id like 'L%'"));
    StoredSelect::Limits limits;
    // Two texts of 100,000 characters at two bytes each make 400,000 bytes: too much for 300,000,
    // but within 500,000. Counted as UTF-8 they would take 600,000, and the second limit would
    // refuse them as well.
    limits.maxResultBytes = 300000;
    QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, StoredSelect::open(query, limits));
    limits.maxResultBytes = 500000;
    StoredSelect::open(query, limits);
    QCOMPARE(query.recordCount(), 2);
    // Takes the table back to its one row for the tests that follow.
    m_fixture->exec(QStringLiteral("delete from t where b_id like 'L%'"));
}

void tst_StoredSelect::rowMeasuredByItsColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("fields"); // when not refused

    // Under the test's limit of 1000 each column fits with 600, but the row has over 1200, so the
    // columns must be added up.
    QTest::newRow("short columns, a long row") << "select b_id, repeat('x', 600) as a, repeat('y', 600) as b from t"
                                               << true << QStringList();
    // The long value and the short one share a name, so measuring by name could not tell them
    // apart.
    QTest::newRow("one name twice") << "select repeat('x', 1200) as b_id, b_id from t" << true << QStringList();
    // In SQL a sum with NULL is NULL and a comparison with it is never true, so a NULL column must
    // not wipe out the 1200 beside it.
    QTest::newRow("a NULL beside a long one") << "select null as a, repeat('x', 1200) as b from t" << true
                                              << QStringList();
    // One character from b_id and 600 from the other column stay below 1000.
    QTest::newRow("within the limit") << "select b_id, repeat('x', 600) as a from t" << false
                                      << QStringList{"b_id", "a"};
    // The doubled quote inside the quoted name stands for one quote, so the field is We"ird. Case,
    // blanks and quotes all have to come back unchanged.
    QTest::newRow("names as written") << "select b_id as \"We\"\"ird\", m as \"Mixed Case\", 7 as n from t" << false
                                      << QStringList{"We\"ird", "Mixed Case", "n"};
    QTest::newRow("numbers and dates only") << "select 1 as a, current_date as d from t" << false
                                            << QStringList{"a", "d"};
}

// PostgreSQL measures a row by the texts of its columns, as it sends them.
void tst_StoredSelect::rowMeasuredByItsColumns()
{
    QFETCH(QString, sql);
    QFETCH(bool, refused);
    QFETCH(QStringList, fields);
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    if (connection.dialect() != SqlDialect::PostgreSQL)
        QSKIP("SQLite limits each value as it builds it; hugeValueIsRefused covers that");
    Vel::SqlQuery query(&connection);
    query.setSql(sql);
    StoredSelect::Limits limits;
    // Only the value limit is lowered; the other limits keep their defaults.
    limits.maxValueBytes = 1000;
    try {
        StoredSelect::open(query, limits);
        QVERIFY2(!refused, "a long row was read");
        QCOMPARE(query.fieldNames(), fields);
        QCOMPARE(query.recordCount(), 1);
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(refused, qPrintable(e.message()));
        // The limit of 1000 bytes divided by 1,048,576 gives 0.00095367, shown with four
        // significant digits.
        QCOMPARE(e.message(), QStringLiteral("数据库中保存的语句产生了超过 0.0009537 MB 的值，已取消"));
    }
}

void tst_StoredSelect::refusalsSayWhyInChinese_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("onSqlite");
    QTest::addColumn<QString>("onPostgres");

    const QString lead = QStringLiteral("数据库中保存的语句");
    const QString wrote = lead + QStringLiteral("试图修改数据或锁定记录，已拒绝（保存的语句只能读取）。");
    // SQLite's grammar has no DELETE inside WITH and stops at that word. PostgreSQL parses it, and
    // the write is then refused by the read-only run, hence two different messages.
    QTest::newRow("write in a WITH") << "with x as (delete from t returning *) select * from x"
                                     << lead + QStringLiteral("有语法错误（在“delete”附近）。") << wrote;
    // FOR UPDATE is likewise unknown to SQLite, while PostgreSQL does not allow row locks in a
    // read-only transaction.
    QTest::newRow("row lock") << "select b_id from t for update"
                              << lead + QStringLiteral("有语法错误（在“update”附近）。") << wrote;
    const QString nearEquals = lead + QStringLiteral("有语法错误（在“=”附近）。");
    QTest::newRow("syntax") << "select b_id from t where b_id = = 'A'" << nearEquals << nearEquals;
    const QString unfinished = lead + QStringLiteral("有语法错误（语句不完整）。");
    QTest::newRow("unfinished") << "select b_id from t where" << unfinished << unfinished;
    const QString writefile = lead + QStringLiteral("调用了不存在的函数 writefile。");
    // writefile belongs to SQLite's command-line shell, not to the library, so neither backend
    // knows it here.
    QTest::newRow("unknown function") << "select writefile('/tmp/x', b_id) from t" << writefile << writefile;
    const QString column = lead + QStringLiteral("引用了不存在的字段 nosuch。");
    QTest::newRow("unknown column") << "select nosuch from t" << column << column;
    const QString table = lead + QStringLiteral("引用了不存在的表 nosuch。");
    QTest::newRow("unknown table") << "select * from nosuch" << table << table;
    // PostgreSQL cannot build a value of 1 GB or more, so repeat fails on its own before the 32 MB
    // limit matters. SQLite has no repeat function.
    QTest::newRow("too much memory") << "select repeat('x', 1100000000)"
                                     << lead + QStringLiteral("调用了不存在的函数 repeat。")
                                     << lead + QStringLiteral("需要的内存太多，已取消。");
    const QString failed = lead + QStringLiteral("执行失败。");
    // The two sides of the union have one and two columns, an error with no wording of its own, so
    // the general message is used.
    QTest::newRow("any other failure") << "select b_id from t union select 1, 2" << failed << failed;
}

// The first line tells the clerk what was refused and why; the database's
// own text follows for the administrator.
void tst_StoredSelect::refusalsSayWhyInChinese()
{
    QFETCH(QString, sql);
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    QFETCH(QString, onSqlite);
    QFETCH(QString, onPostgres);
    const QString expected = connection.dialect() == SqlDialect::SQLite ? onSqlite : onPostgres;
    Vel::SqlQuery query(&connection);
    query.setSql(sql);
    try {
        StoredSelect::open(query);
        QFAIL("ran");
    } catch (const Vel::DatabaseError &e) {
        // The database's own words stay out of the message, in the log.
        QCOMPARE(e.message(), expected);
    }
    // The connection goes on serving.
    query.setSql(QStringLiteral("select count(*) from t"));
    // PostgreSQL rejects further statements in a failed transaction until it is rolled back, so
    // this passes only if the refusal left no such transaction open.
    StoredSelect::open(query);
    QCOMPARE(query.field(0).asInteger(), 1);
}

void tst_StoredSelect::cursorReadMeetsTheSameGuard_data()
{
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    QTest::addColumn<QString>("refusal"); // a part of the message
    QTest::addColumn<int>("timeLimit");   // ms, 0 for the default

    QTest::newRow("not one SELECT") << "delete from t" << "delete from t" << "不是单条 SELECT" << 0;
    // The backends word this refusal differently, so only the opening words they share are
    // checked.
    QTest::newRow("write in a WITH") << "with x as (delete from t returning *) select * from x"
                                     << "with x as (delete from t returning *) select * from x"
                                     << "数据库中保存的语句" << 0;
    QTest::newRow("huge value") << "select b_id, replace(hex(zeroblob(100000000)), '0', 'x') from t"
                                << "select b_id, repeat('x', 200000000) from t"
                                << "超过 32 MB 的值" << 0;
    const QString endless = QStringLiteral("select count(*) from (with recursive r(i) as (select 1 union all"
                                           " select i+1 from r) select i from r) as x");
    QTest::newRow("endless") << endless << endless << "秒内没有完成" << 300;
}

// Rows streamed into the compact store are read under the same checks,
// guard and limits as a query opened here: the query's own time limit, and
// the room the result has.
void tst_StoredSelect::cursorReadMeetsTheSameGuard()
{
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QFETCH(QString, refusal);
    QFETCH(int, timeLimit);
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery query(&connection);
    // Set before the SQL text, so the limit has to survive setSql(); otherwise the endless row
    // would run until the default limit.
    query.setTimeLimit(std::chrono::milliseconds(timeLimit));
    Vel::ResultReader reader(&connection);
    // One store serves the reads below, so the checks also show what a later read does with rows
    // from an earlier one.
    Vel::ResultRows rows;
    // The text and bound values are taken from the query at each call, so changing the query is
    // enough to prepare the next read.
    const auto read = [&](const StoredSelect::Limits &limits) {
        reader.read(query.sql(), query.boundValues(), limits, rows);
    };
    query.setSql(connection.dialect() == SqlDialect::SQLite ? sqlite : postgres);
    try {
        read(StoredSelect::limitsOf(query));
        QFAIL("read");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
    }
    QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from t")).toInt(), 1);

    // The same reader must work again after a refusal, now with a bound value passed along.
    query.setSql(QStringLiteral("select b_id, m from t where b_id = :b_id"));
    query.paramByName(QStringLiteral("b_id")).setString(QStringLiteral("A"));
    read(StoredSelect::limitsOf(query));
    QCOMPARE(rows.columnNames(), (QStringList{"b_id", "m"}));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 1).toString(), QStringLiteral("x"));
    StoredSelect::Limits cramped;
    // Four bytes are too few for even the one row that was just read without trouble.
    cramped.maxResultBytes = 4;
    try {
        read(cramped);
        QFAIL("read");
    } catch (const Vel::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("已停止读取")), qPrintable(e.message()));
    }
    // The store held one row from the read before, so 0 shows that a stopped read leaves neither
    // old rows nor part of the new ones.
    QCOMPARE(rows.rowCount(), 0);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the declaration.
QTEST_MAIN(tst_StoredSelect)
#include "tst_storedselect.moc"
