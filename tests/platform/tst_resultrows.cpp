#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/lists/ListCursor.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/ResultRows.h>

#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(std::function<void(Vel::SqlQuery &)>)

// Rows streamed into the compact store read back as the query object reads
// the same statement: the same names, and every value of the same type,
// NULL-ness and value, on both backends.
class tst_ResultRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesAsTheQueryReadsThem_data();
    void valuesAsTheQueryReadsThem();
    void readStopsAtItsLimit();

private:
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_fixture;
    std::unique_ptr<Vel::SqlConnection> m_connection;
};

void tst_ResultRows::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    m_db = TestDatabase::createEmpty();
    if (!m_db)
        QSKIP(qPrintable(TestDatabase::unavailableReason()));
    m_fixture = std::make_unique<SqlFixture>(*m_db);
    const bool pg = m_db->dialect() == Vel::SqlDialect::PostgreSQL;
    // The column types the delivered schema writes.
    m_fixture->exec(QStringLiteral("create table v (b_id text primary key, n integer, big bigint, num numeric(18,4),"
                                   " d date, ts timestamp, pic %1)")
                        .arg(pg ? QStringLiteral("bytea") : QStringLiteral("blob")));
    const QString insert = QStringLiteral("insert into v (b_id, n, big, num, d, ts, pic) values (:b_id, :n, :big, :num, :d, :ts, :pic)");
    const auto date = [pg](const QDate &d) { return pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate)); };
    const auto moment = [pg](const QDateTime &t) {
        return pg ? QVariant(t) : QVariant(t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    };
    m_fixture->exec(insert, {QStringLiteral("A中文"), 7, Q_INT64_C(9000000000), 12.5, date(QDate(2026, 3, 31)),
                             moment(QDateTime(QDate(2026, 3, 31), QTime(10, 20, 30, 123))),
                             QByteArray("\x00\x01\xff\\x", 5)});
    m_fixture->exec(insert, {QStringLiteral("B"), -3, Q_INT64_C(-1), 0.0001, date(QDate(2026, 12, 1)),
                             moment(QDateTime(QDate(2026, 12, 1), QTime(0, 0))), QByteArray("")});
    m_fixture->exec(insert, {QStringLiteral(""), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    m_connection = std::make_unique<Vel::SqlConnection>();
    m_connection->setConnectionString(m_db->connectionString());
    m_connection->open();
}

void tst_ResultRows::valuesAsTheQueryReadsThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<std::function<void(Vel::SqlQuery &)>>("bind");
    const std::function<void(Vel::SqlQuery &)> none = [](Vel::SqlQuery &) {};

    QTest::newRow("every column type, and NULLs") << "select * from v order by b_id" << none;
    QTest::newRow("computed values") << "select b_id, n * 1.5 as half, num + 1 as more, count(*) over () as c,"
                                        " lower(b_id) as \"Quoted\", null as blank, n = 7 as truth,"
                                        " cast(n as bigint) * 2 as twice from v order by b_id"
                                     << none;
    QTest::newRow("no rows: the names still") << "select * from v where b_id = 'none'" << none;
    QTest::newRow("typed parameters") << "select b_id, d from v where d >= :since and n > :n and b_id <> :id"
                                      << std::function<void(Vel::SqlQuery &)>([](Vel::SqlQuery &q) {
                                             q.paramByName(QStringLiteral("since")).setDate(QDate(2026, 3, 1));
                                             q.paramByName(QStringLiteral("n")).setInteger(-5);
                                             q.paramByName(QStringLiteral("id")).setString(QStringLiteral("B"));
                                         });
}

void tst_ResultRows::valuesAsTheQueryReadsThem()
{
    QFETCH(QString, sql);
    QFETCH(std::function<void(Vel::SqlQuery &)>, bind);
    Vel::SqlQuery query(m_connection.get());
    query.setSql(sql);
    bind(query);
    query.open();

    Vel::ListCursor cursor(m_connection.get());
    cursor.open(sql, query.boundValues());
    Vel::ResultRows rows;
    QVERIFY(cursor.readRows(rows, std::numeric_limits<qint64>::max()));

    QCOMPARE(rows.columnNames(), query.fieldNames());
    QCOMPARE(rows.rowCount(), query.recordCount());
    for (int row = 0; row < query.recordCount(); ++row) {
        for (int column = 0; column < query.fieldCount(); ++column) {
            const QVariant expected = query.value(row, column);
            const QVariant actual = rows.value(row, column);
            const QByteArray where = QByteArray::number(row) + '/' + query.fieldName(column).toUtf8();
            QVERIFY2(actual.metaType() == expected.metaType(),
                     where + ": " + actual.metaType().name() + " for " + expected.metaType().name());
            QCOMPARE(actual.isNull(), expected.isNull());
            QVERIFY2(actual == expected, where + ": " + actual.toString().toUtf8() + " for " + expected.toString().toUtf8());
        }
    }
}

// A read that outgrows its room stops, and leaves nothing open on the
// connection: the next statement runs.
void tst_ResultRows::readStopsAtItsLimit()
{
    Vel::ListCursor cursor(m_connection.get());
    Vel::ResultRows rows;
    cursor.open(QStringLiteral("select * from v order by b_id"), {});
    QVERIFY(!cursor.readRows(rows, 10));
    QVERIFY(cursor.atEnd());

    Vel::SqlQuery query(m_connection.get());
    query.setSql(QStringLiteral("select count(*) from v"));
    query.open();
    QCOMPARE(query.field(0).asInteger(), 3);
    cursor.open(QStringLiteral("select b_id from v order by b_id"), {});
    QVERIFY(cursor.readRows(rows, std::numeric_limits<qint64>::max()));
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.value(2, 0).toString(), QStringLiteral("B"));
}

QTEST_MAIN(tst_ResultRows)
#include "tst_resultrows.moc"
