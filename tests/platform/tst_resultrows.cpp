#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/lists/ResultRows.h>
#include <platform/sql/SqlField.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>

#include <QtTest>

using Vel::FieldType;
using Vel::SqlDialect;

class tst_ResultRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatAQueryReads_data();
    void readsWhatAQueryReads();
    void failedReadLeavesNothing();

private:
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_ResultRows::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    SqlFixture sql(*m_db);
    const bool pg = m_db->dialect() == SqlDialect::PostgreSQL;
    sql.exec(QStringLiteral("create table t (b_id %1 primary key, b_name %1, b_flag integer, b_price numeric,"
                            " b_date date, b_time timestamp)")
                 .arg(pg ? QStringLiteral("citext") : QStringLiteral("text collate nocase")));
    sql.exec(QStringLiteral("insert into t values ('A', '保温杯 O''Brien', -1, 12.50, '2026-12-18', '2026-12-18 10:30:05'),"
                            " ('B', '', 0, 1000000.0000, '2026-01-02', '2026-01-02 00:00:00'),"
                            " ('C', null, null, null, null, null)"));
}

void tst_ResultRows::readsWhatAQueryReads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("columns of the table") << "select * from t where 1=1 order by b_id";
    QTest::newRow("expressions") << "select b_id, b_price * 2 as twice, b_flag + 1 as next, upper(b_name) as loud"
                                    " from t where b_id <> :none order by b_id";
    QTest::newRow("no rows") << "select * from t where 1=0";
}

// A pick list shows and hands over what a query over the same statement
// holds: the same fields, the same texts, numbers where it has numbers, and
// NULL where it has none.
void tst_ResultRows::readsWhatAQueryReads()
{
    QFETCH(QString, sql);
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::SqlQuery query(&connection);
    query.setSql(sql);
    if (Vel::SqlParam *none = query.findParam(QStringLiteral("none")))
        none->setString(QStringLiteral("Z"));
    Vel::StoredSelect::open(query);
    Vel::ResultRows rows(&connection);
    rows.read(sql, {{QStringLiteral("NONE"), QStringLiteral("Z")}});

    QVERIFY(rows.isActive());
    QCOMPARE(rows.fieldNames(), query.fieldNames());
    QCOMPARE(rows.rowCount(), query.recordCount());
    for (int f = 0; f < query.fieldCount(); ++f) {
        QCOMPARE(rows.fieldIndex(query.fieldName(f).toUpper()), f);
        const FieldType type = rows.fieldType(f);
        if (rows.rowCount() > 0)
            QVERIFY2(Vel::isNumeric(type) == Vel::isNumeric(query.fieldType(f)), qPrintable(query.fieldName(f)));
        for (int row = 0; row < query.recordCount(); ++row) {
            const Vel::SqlField expected(query.fieldName(f), query.fieldType(f), query.value(row, f));
            const Vel::SqlField read(rows.fieldName(f), type, rows.value(row, f));
            const QString where = QStringLiteral("%1, row %2").arg(query.fieldName(f)).arg(row);
            QCOMPARE(read.asString(), expected.asString());
            // An empty text reads as NULL; anything else as the query holds it.
            if (!expected.asString().isEmpty())
                QVERIFY2(!read.isNull(), qPrintable(where));
            else
                QVERIFY2(read.isNull(), qPrintable(where));
            if (type == FieldType::Date || type == FieldType::DateTime)
                QCOMPARE(read.asDateTime(), expected.asDateTime());
        }
    }
    QCOMPARE(rows.fieldIndex(QStringLiteral("nosuch")), -1);
}

// A refused or failed statement leaves no rows of the read before it.
void tst_ResultRows::failedReadLeavesNothing()
{
    Vel::SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    Vel::ResultRows rows(&connection);
    rows.read(QStringLiteral("select b_id from t"), {});
    QCOMPARE(rows.rowCount(), 3);
    for (const QString &sql : {QStringLiteral("delete from t"), QStringLiteral("select nosuch from t")}) {
        QVERIFY_THROWS_EXCEPTION(Vel::DatabaseError, rows.read(sql, {}));
        QVERIFY(!rows.isActive());
        QCOMPARE(rows.rowCount(), 0);
        QCOMPARE(rows.fieldCount(), 0);
    }
    // The connection goes on serving.
    rows.read(QStringLiteral("select b_id from t where b_id = :id"), {{QStringLiteral("id"), QStringLiteral("a")}});
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.text(0, 0), QStringLiteral("A"));
}

QTEST_MAIN(tst_ResultRows)
#include "tst_resultrows.moc"
