/*
 * Runs the same statements through ResultReader and through SqlQuery on one connection and
 * compares names, types and values cell by cell, so SqlQuery serves as the reference for
 * ResultRows. initTestCase fills the tables v and t with three rows each and opens the shared
 * connection. The tests after it only read those rows, and several count on finding all three. The
 * remaining tests cover what a ResultRows holds after a read fails and what a ListCursor does when
 * its limit is reached.
 */
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/lists/ListCursor.h>
#include <platform/lists/ResultReader.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/ResultRows.h>

#include <QtTest>

#include <functional>

// Makes the function type known to QVariant, so that a data row can carry its own binder through
// addColumn and QFETCH.
Q_DECLARE_METATYPE(std::function<void(Vel::SqlQuery &)>)

// Rows streamed into the compact store read back as the query object reads
// the same statement: the same names and types, and every value of the
// same type, NULL-ness and value, on both backends.
class tst_ResultRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesAsTheQueryReadsThem_data();
    void valuesAsTheQueryReadsThem();
    void failedReadLeavesNothing();
    void readStopsAtItsLimit();

private:
    // Members are destroyed in reverse order: the connection goes first, then the database it
    // talks to, then the isolation around both.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Vel::SqlConnection> m_connection;
};

void tst_ResultRows::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    SqlFixture sql(*m_db);
    const bool pg = m_db->dialect() == Vel::SqlDialect::PostgreSQL;
    // The column types the delivered schema writes.
    sql.exec(QStringLiteral("create table v (b_id text primary key, n integer, big bigint, num numeric(18,4),"
                            " d date, ts timestamp, pic %1)")
                 .arg(pg ? QStringLiteral("bytea") : QStringLiteral("blob")));
    const QString insert = QStringLiteral("insert into v (b_id, n, big, num, d, ts, pic) values (:b_id, :n, :big, :num, :d, :ts, :pic)");
    // SQLite has no date type of its own, so there the date is written as ISO text, such as
    // 2026-03-31. PostgreSQL is given the QDate itself.
    const auto date = [pg](const QDate &d) { return pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate)); };
    // The text form keeps the milliseconds, as in 2026-03-31 10:20:30.123; a format without zzz
    // would lose the 123 before the comparison began.
    const auto moment = [pg](const QDateTime &t) {
        return pg ? QVariant(t) : QVariant(t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    };
    // Values that are easily damaged on the way: text outside Latin, a number beyond 32 bits,
    // milliseconds and binary data. The blob's length of 5 is given because a plain C string would
    // end at its leading zero byte.
    sql.exec(insert, {QStringLiteral("A中文"), 7, Q_INT64_C(9000000000), 12.5, date(QDate(2026, 3, 31)),
                      moment(QDateTime(QDate(2026, 3, 31), QTime(10, 20, 30, 123))), QByteArray("\x00\x01\xff\\x", 5)});
    // Negative numbers, the smallest fraction numeric(18,4) can hold, and a time of exactly
    // midnight.
    sql.exec(insert, {QStringLiteral("B"), -3, Q_INT64_C(-1), 0.0001, date(QDate(2026, 12, 1)),
                      moment(QDateTime(QDate(2026, 12, 1), QTime(0, 0))), QByteArray("")});
    // Everything but the key is NULL here, so each other column is read both with a value and
    // without one.
    sql.exec(insert, {QStringLiteral(""), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // A pick list's view: texts without regard to case, an empty text
    // beside a NULL.
    sql.exec(QStringLiteral("create table t (b_id %1 primary key, b_name %1, b_flag integer, b_price numeric,"
                            " b_date date, b_time timestamp)")
                 .arg(pg ? QStringLiteral("citext") : QStringLiteral("text collate nocase")));
    // The doubled quote is SQL's escape, so the stored name is 保温杯 O'Brien.
    sql.exec(QStringLiteral("insert into t values ('A', '保温杯 O''Brien', -1, 12.50, '2026-12-18', '2026-12-18 10:30:05'),"
                            " ('B', '', 0, 1000000.0000, '2026-01-02', '2026-01-02 00:00:00'),"
                            " ('C', null, null, null, null, null)"));
    m_connection = std::make_unique<Vel::SqlConnection>();
    m_connection->setConnectionString(m_db->connectionString());
    m_connection->open();
}

void tst_ResultRows::valuesAsTheQueryReadsThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<std::function<void(Vel::SqlQuery &)>>("bind");
    // Rows without parameters still need something to call: invoking an empty std::function would
    // throw.
    const std::function<void(Vel::SqlQuery &)> none = [](Vel::SqlQuery &) {};

    QTest::newRow("every column type, and NULLs") << "select * from v order by b_id" << none;
    // None of these columns but b_id has a declared type to go by. For the row with n = 7, half is
    // 10.5 and twice is 14, while c is 3 on every row.
    QTest::newRow("computed values") << "select b_id, n * 1.5 as half, num + 1 as more, count(*) over () as c,"
                                        " lower(b_id) as \"Quoted\", null as blank, n = 7 as truth,"
                                        " cast(n as bigint) * 2 as twice from v order by b_id"
                                     << none;
    QTest::newRow("no rows: the names still") << "select * from v where b_id = 'none'" << none;
    // Leaves one row: A passes all three conditions, B passes the date and n > -5 but is excluded
    // by its id, and the row of NULLs fails because a comparison with NULL is never true.
    QTest::newRow("typed parameters") << "select b_id, d from v where d >= :since and n > :n and b_id <> :id"
                                      << std::function<void(Vel::SqlQuery &)>([](Vel::SqlQuery &q) {
                                             q.paramByName(QStringLiteral("since")).setDate(QDate(2026, 3, 1));
                                             q.paramByName(QStringLiteral("n")).setInteger(-5);
                                             q.paramByName(QStringLiteral("id")).setString(QStringLiteral("B"));
                                         });
    QTest::newRow("a pick list's columns") << "select * from t where 1=1 order by b_id" << none;
    // No key equals Z, so all three rows stay, and row C carries its NULLs through each
    // expression.
    QTest::newRow("a pick list's expressions")
        << "select b_id, b_price * 2 as twice, b_flag + 1 as next, upper(b_name) as loud from t where b_id <> :none order by b_id"
        << std::function<void(Vel::SqlQuery &)>(
               [](Vel::SqlQuery &q) { q.paramByName(QStringLiteral("none")).setString(QStringLiteral("Z")); });
    QTest::newRow("a pick list with no rows") << "select * from t where 1=0" << none;
}

void tst_ResultRows::valuesAsTheQueryReadsThem()
{
    QFETCH(QString, sql);
    QFETCH(std::function<void(Vel::SqlQuery &)>, bind);
    // The reference query is opened first and read last, so its rows must stay readable while the
    // reader runs a statement on the same connection.
    Vel::SqlQuery query(m_connection.get());
    query.setSql(sql);
    bind(query);
    query.open();

    // A parameter's name is matched without regard to case.
    QVariantMap params;
    const QVariantMap bound = query.boundValues();
    // The names are handed over in capitals although the statement spells them small, so SINCE has
    // to fill :since.
    for (auto it = bound.cbegin(); it != bound.cend(); ++it)
        params.insert(it.key().toUpper(), it.value());
    Vel::ResultReader reader(m_connection.get());
    Vel::ResultRows rows;
    reader.read(sql, params, {}, rows);

    QCOMPARE(rows.columnNames(), query.fieldNames());
    QCOMPARE(rows.rowCount(), query.recordCount());
    for (int column = 0; column < query.fieldCount(); ++column) {
        // Looking up the capitalised name must lead back to the same position, so a statement
        // added to the data must not yield two names that differ only in case.
        QCOMPARE(rows.columnIndex(query.fieldName(column).toUpper()), column);
        // SQLite types a column it has no declaration for by its first row.
        if (rows.rowCount() > 0)
            QCOMPARE(rows.columnTypes().at(column), query.fieldType(column));
    }
    QCOMPARE(rows.columnIndex(QStringLiteral("nosuch")), -1);
    for (int row = 0; row < query.recordCount(); ++row) {
        for (int column = 0; column < query.fieldCount(); ++column) {
            const QVariant expected = query.value(row, column);
            const QVariant actual = rows.value(row, column);
            // Names the failing cell in the message, for example 1/big for the second row's column
            // big.
            const QByteArray where = QByteArray::number(row) + '/' + query.fieldName(column).toUtf8();
            // The types are compared on their own because QVariant's == accepts equal numbers of
            // different types: an int 7 equals a 64-bit 7.
            QVERIFY2(actual.metaType() == expected.metaType(),
                     where + ": " + actual.metaType().name() + " for " + expected.metaType().name());
            // Checked apart from the value, so that a NULL cannot pass for an empty value of the
            // same type.
            QCOMPARE(actual.isNull(), expected.isNull());
            QVERIFY2(actual == expected, where + ": " + actual.toString().toUtf8() + " for " + expected.toString().toUtf8());
        }
    }
}

// A refused or failed statement leaves no rows of the read before it, and
// the connection goes on serving.
void tst_ResultRows::failedReadLeavesNothing()
{
    Vel::ResultReader reader(m_connection.get());
    Vel::ResultRows rows;
    reader.read(QStringLiteral("select b_id from t"), {}, {}, rows);
    // The store must hold rows before the failures; otherwise the zeros below would prove nothing.
    QCOMPARE(rows.rowCount(), 3);
    // The first text would change data and the second names an unknown column. Both must raise and
    // leave neither rows nor columns.
    for (const QString &sql : {QStringLiteral("delete from t"), QStringLiteral("select nosuch from t")}) {
        QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, reader.read(sql, {}, {}, rows));
        QCOMPARE(rows.rowCount(), 0);
        QCOMPARE(rows.columnCount(), 0);
    }
    // The key column ignores case on both backends, so a finds A. That A is still there also shows
    // that the delete was never carried out.
    reader.read(QStringLiteral("select b_id from t where b_id = :id"), {{QStringLiteral("id"), QStringLiteral("a")}}, {},
                rows);
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0), QVariant(QStringLiteral("A")));
}

// A read that outgrows its room stops, and leaves nothing open on the
// connection: the next statement runs.
void tst_ResultRows::readStopsAtItsLimit()
{
    Vel::ListCursor cursor(m_connection.get());
    Vel::ResultRows rows;
    cursor.open(QStringLiteral("select * from v order by b_id"), {});
    // The limit is not a number of rows: v has only three, and yet 10 is too little. Giving up is
    // reported as false, not as an exception, and the cursor then counts as at its end.
    QVERIFY(!cursor.readRows(rows, 10));
    QVERIFY(cursor.atEnd());

    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("select count(*) from v"));
    query.open();
    QCOMPARE(query.field(0).asInteger(), 3);
    // The same cursor and the same store are used again. Exactly three rows show that nothing from
    // the stopped read was left in front of them.
    cursor.open(QStringLiteral("select b_id from v order by b_id"), {});
    QVERIFY(cursor.readRows(rows, std::numeric_limits<qint64>::max()));
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.value(2, 0).toString(), QStringLiteral("B"));
}

QTEST_MAIN(tst_ResultRows)
#include "tst_resultrows.moc"
