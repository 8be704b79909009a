#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/PagedListModel.h>
#include <platform/SqlConnection.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <numeric>

using namespace Vel;

// Pages of wide rows: a page's text runs well past 64 KiB, and one value
// alone is longer than that; and a page of short ones.
class tst_PagedListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsReadBackWhole_data();
    void rowsReadBackWhole();
    void parametersAreBound_data();
    void parametersAreBound();
    void sumsOfTheWholeListing_data();
    void sumsOfTheWholeListing();

private:
    static constexpr int Rows = 1200;
    static constexpr int HugeRow = 700; // its name alone is past 64 KiB

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlConnection> m_conn;
    QStringList m_ids;
    QStringList m_names;
    QStringList m_amounts;
};

void tst_PagedListModel::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
    m_conn = std::make_unique<SqlConnection>();
    m_conn->setConnectionString(m_db->connectionString());
    m_conn->open();
    const bool pg = m_conn->dialect() == SqlDialect::PostgreSQL;
    QSqlQuery q(m_conn->database());
    QVERIFY(q.exec(QStringLiteral("create table t_pages (b_id %1 primary key, b_name %1, b_amount numeric(18,4), "
                                  "b_day %2)")
                       .arg(pg ? "citext" : "text collate nocase", pg ? "date" : "text")));
    QVERIFY(q.prepare(QStringLiteral("insert into t_pages (b_id, b_name, b_amount, b_day) values (?, ?, ?, ?)")));
    m_conn->beginTransaction();
    for (int i = 0; i < Rows; ++i) {
        // About 300 bytes of UTF-8 a row, three-byte characters among them;
        // the last page's rows are short.
        QString name = QStringLiteral("客户公司 %1 ").arg(i).repeated(i == HugeRow ? 5000 : i >= 1000 ? 1 : 20);
        m_ids << QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        m_names << name;
        const double amount = i % 10 == 5 ? i : i + 0.25; // whole numbers too
        m_amounts << (i % 10 == 0 ? QString() : QString::number(amount));
        q.addBindValue(m_ids.last());
        q.addBindValue(name);
        q.addBindValue(m_amounts.last().isEmpty() ? QVariant() : QVariant(amount));
        q.addBindValue(pg ? QVariant(QDate(2026, 1, 1).addDays(i)) : QVariant(QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate)));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    m_conn->commit();
    QVERIFY(QByteArray(m_names.at(HugeRow).toUtf8()).size() > 65536);
}

void tst_PagedListModel::rowsReadBackWhole_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<bool>("fromTheEnd");
    QTest::addColumn<bool>("readOn"); // as a view scrolls on, before the rows are counted
    QTest::newRow("forward") << -1 << false << false;
    QTest::newRow("the end first") << -1 << true << false;
    QTest::newRow("by name, the end first") << 1 << true << false;
    QTest::newRow("by amount") << 2 << false << false;
    QTest::newRow("read on") << -1 << false << true;
    QTest::newRow("by amount, read on") << 2 << false << true;
}

void tst_PagedListModel::rowsReadBackWhole()
{
    QFETCH(int, sortColumn);
    QFETCH(bool, fromTheEnd);
    QFETCH(bool, readOn);
    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")},
                      {QStringLiteral("b_name"), QStringLiteral("名称")},
                      {QStringLiteral("b_amount"), QStringLiteral("金额")}});
    model.setQuery(m_conn.get(), QStringLiteral("t_pages"), QStringLiteral("select * from t_pages"));
    if (sortColumn >= 0)
        model.sort(sortColumn, Qt::DescendingOrder);
    if (readOn) {
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), Rows);
    }
    QCOMPARE(model.totalRows(), qint64(Rows));

    // The expected order: by the sort column (NULL last when descending),
    // then by key.
    QList<int> order(Rows);
    std::iota(order.begin(), order.end(), 0);
    if (sortColumn == 1)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m_names[a] > m_names[b]; });
    if (sortColumn == 2)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const bool nullA = m_amounts[a].isEmpty(), nullB = m_amounts[b].isEmpty();
            return nullA != nullB ? nullB : !nullA && m_amounts[a].toDouble() > m_amounts[b].toDouble();
        });

    QList<int> rows(Rows);
    std::iota(rows.begin(), rows.end(), 0);
    if (fromTheEnd)
        std::reverse(rows.begin(), rows.end());
    for (int row : std::as_const(rows)) {
        const int source = order.at(row);
        QCOMPARE(model.index(row, 0).data().toString(), m_ids.at(source));
        QCOMPARE(model.index(row, 1).data().toString(), m_names.at(source));
        QCOMPARE(model.index(row, 2).data().toString(), m_amounts.at(source));
    }
}

// Parameters are named without regard to case; values keep their types.
void tst_PagedListModel::parametersAreBound_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<int>("rows");
    QTest::newRow("number") << "b_amount > :Least" << QVariantMap{{"least", 1000}} << 180;
    QTest::newRow("date") << "b_day >= :From" << QVariantMap{{"FROM", QDate(2026, 1, 1).addDays(1000)}} << 200;
    QTest::newRow("like") << "b_id like :pattern" << QVariantMap{{"Pattern", "r001%"}} << 100;
    QTest::newRow("twice") << "(b_name like :k or b_id like :K)" << QVariantMap{{"k", "r0002%"}} << 10;
    QTest::newRow("no value is null") << "b_amount = :nothing" << QVariantMap{} << 0;
    QTest::newRow("whole pages") << "b_id < :last" << QVariantMap{{"last", "R01000"}} << 1000;
}

void tst_PagedListModel::parametersAreBound()
{
    QFETCH(QString, condition);
    QFETCH(QVariantMap, params);
    QFETCH(int, rows);
    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}});
    model.setQuery(m_conn.get(), QStringLiteral("t_pages"), QStringLiteral("select * from t_pages where ") + condition,
                   params);
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.totalRows(), qint64(rows));
}

// The sums come from the event loop after the first page, whichever way the
// rows came to be counted meanwhile, and belong to the listing shown.
void tst_PagedListModel::sumsOfTheWholeListing_data()
{
    QTest::addColumn<QString>("before"); // what happens before the event loop turns
    QTest::addColumn<QString>("last");   // the last listed statement's condition
    QTest::addColumn<int>("firstRow");   // the listing's rows, by number
    QTest::addColumn<int>("rows");
    QTest::newRow("counted after the first page") << "" << "1=1" << 0 << Rows;
    QTest::newRow("one page, counted without a scan") << "" << "b_id < 'R00100'" << 0 << 100;
    QTest::newRow("nothing listed") << "" << "1=0" << 0 << 0;
    QTest::newRow("read to the end") << "read on" << "1=1" << 0 << Rows;
    QTest::newRow("counted at once") << "count" << "1=1" << 0 << Rows;
    QTest::newRow("one page, sorted") << "sort" << "b_id < 'R00100'" << 0 << 100;
    QTest::newRow("listed again") << "list" << "b_id >= 'R01100'" << 1100 << 100;
}

void tst_PagedListModel::sumsOfTheWholeListing()
{
    QFETCH(QString, before);
    QFETCH(QString, last);
    QFETCH(int, firstRow);
    QFETCH(int, rows);
    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")},
                      {QStringLiteral("b_name"), QStringLiteral("名称")},
                      {QStringLiteral("b_amount"), QStringLiteral("金额")},
                      {QStringLiteral("b_none"), QStringLiteral("无")}});
    model.setSummedColumns({1, 2, 3}); // a text and a missing column get no sum
    const QString listing = QStringLiteral("select * from t_pages where ");
    model.setQuery(m_conn.get(), QStringLiteral("t_pages"), listing + (before == QLatin1String("list") ? QStringLiteral("1=1") : last));
    QVERIFY(model.sums().isEmpty());
    if (before == QLatin1String("read on")) {
        while (model.canFetchMore({}))
            model.fetchMore({});
    } else if (before == QLatin1String("count")) {
        model.totalRows();
    } else if (before == QLatin1String("sort")) {
        model.sort(2, Qt::DescendingOrder);
    } else if (before == QLatin1String("list")) {
        model.setQuery(m_conn.get(), QStringLiteral("t_pages"), listing + last);
    }
    QTRY_VERIFY(!model.sums().isEmpty());
    QCOMPARE(model.sums().keys(), QList<int>{2});
    double sum = 0;
    for (int i = firstRow; i < firstRow + rows; ++i)
        sum += m_amounts.at(i).toDouble();
    const QVariant found = model.sums().value(2);
    QCOMPARE(found.isNull(), rows == 0);
    QCOMPARE(QString::number(found.toDouble(), 'f', 4), QString::number(sum, 'f', 4));
    QCOMPARE(model.totalRows(), qint64(rows));
}

QTEST_MAIN(tst_PagedListModel)
#include "tst_pagedlistmodel.moc"
