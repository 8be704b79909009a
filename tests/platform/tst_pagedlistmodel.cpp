/*
 * Runs the paged list model, and the stream and tally classes beside it, against a real database,
 * SQLite or PostgreSQL as the connection's dialect says. The tables are built once and the
 * inserted values kept in memory, so later tests can work out the expected rows, counts and sums
 * themselves. Most tests share one connection, and some ask from outside whether a read is still
 * held open on it. A test must therefore leave that connection outside a transaction, and the
 * shared listing tables as they were built, or the tests after it count wrong.
 */
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <tests/support/SqlFixture.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/lists/ListStream.h>
#include <platform/lists/ListTally.h>
#include <platform/lists/PagedListModel.h>
#include <platform/sql/SqlQuery.h>

#include <QSqlDriver>

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <numeric>

#include <sqlite3.h>

using namespace Vel;

// Pages of wide rows: a page's text runs well past 64 KiB, and one value
// alone is longer than that; and a page of short ones.
class tst_PagedListModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the others; if it fails, the remaining tests are not
    // run.
    void initTestCase();
    void rowsReadBackWhole_data();
    void rowsReadBackWhole();
    void parametersAreBound_data();
    void parametersAreBound();
    void sumsOfTheWholeListing_data();
    void sumsOfTheWholeListing();
    void statementBetweenReads_data();
    void statementBetweenReads();
    void noReadHeldInTransaction();
    void idleReadStops();
    void endlessReadStops();
    void valuesShown_data();
    void valuesShown();
    void sortedByEveryKind_data();
    void sortedByEveryKind();
    void failedReadIsTold();
    void listAfterTheSessionWasLost();
    void countOfAReplacedListingIsDropped();
    void staleTallyIsStoppedAndNotTold();
    void sumsOfTheLastOfManySearches();
    void countInTransactionSeesItsRows();

private:
    static constexpr int Rows = 1200;
    static constexpr int HugeRow = 700; // its name alone is past 64 KiB
    // Far more than the server sends ahead: a read of them stays running.
    static constexpr int ManyRows = 200000;

    // Kept apart from Rows because sortedByEveryKind() expects exactly this many rows in t_kinds.
    static constexpr int KindRows = 1100;

    // The number is padded to six digits so that the text order of the keys is their numeric
    // order: M000009 comes before M000010. The expected positions in t_many rest on this.
    static QString manyId(int row) { return QStringLiteral("M%1").arg(row, 6, 10, QLatin1Char('0')); }
    void createKinds();
    // What the model's connection is doing, in the server's words:
    // "active" while a statement runs (a read is held open), "idle", or
    // "idle in transaction".
    QString sessionState();
    // Lists t_many unsorted and without sums. The first page is read by the time this returns; the
    // rest waits for fetchMore() or a row that is asked for.
    void openMany(PagedListModel &model);
    // Reads the rest of the listing and checks every row of it.
    void checkManyReadToTheEnd(PagedListModel &model);

    // Members are destroyed in reverse order, so the fixture and the connection go before the
    // database they use, and the isolation goes last. Keep this order when adding one.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlConnection> m_conn;
    std::unique_ptr<SqlFixture> m_fixture;
    // Set on PostgreSQL only and left at 0 on SQLite. It names the session m_conn had at the
    // start, so it no longer fits if that connection is ever opened anew.
    int m_backendPid = 0;
    // These three lists are indexed by the number of the inserted row, which is also the row's
    // place in key order. An empty string in m_amounts stands for NULL.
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
    // On PostgreSQL citext makes comparisons ignore case, which the pattern r001% in
    // parametersAreBound() needs to find R00100. SQLite's like ignores ASCII case by itself. The
    // day is text there, and ISO dates sort as text in date order.
    QVERIFY(q.exec(QStringLiteral("create table t_pages (b_id %1 primary key, b_name %1, b_amount numeric(18,4), "
                                  "b_day %2)")
                       .arg(pg ? "citext" : "text collate nocase", pg ? "date" : "text")));
    QVERIFY(q.prepare(QStringLiteral("insert into t_pages (b_id, b_name, b_amount, b_day) values (?, ?, ?, ?)")));
    // One transaction around the loop spares a commit for each of the 1200 inserts.
    m_conn->beginTransaction();
    for (int i = 0; i < Rows; ++i) {
        // About 300 bytes of UTF-8 a row, three-byte characters among them;
        // the last page's rows are short.
        QString name = QStringLiteral("客户公司 %1 ").arg(i).repeated(i == HugeRow ? 5000 : i >= 1000 ? 1 : 20);
        m_ids << QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        m_names << name;
        // Row 15 gets 15, row 16 gets 16.25 and row 20 gets NULL, and so on in tens.
        // QString::number() writes six significant digits, enough up to 1199.25; with 10000 rows
        // or more the remembered text would lose its fraction.
        const double amount = i % 10 == 5 ? i : i + 0.25; // whole numbers too
        m_amounts << (i % 10 == 0 ? QString() : QString::number(amount));
        q.addBindValue(m_ids.last());
        q.addBindValue(name);
        q.addBindValue(m_amounts.last().isEmpty() ? QVariant() : QVariant(amount));
        q.addBindValue(pg ? QVariant(QDate(2026, 1, 1).addDays(i)) : QVariant(QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate)));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    m_conn->commit();
    // The name of row 700 is a 17-byte piece, four characters of three bytes, three digits and two
    // blanks, repeated 5000 times: 85,000 bytes.
    QVERIFY(QByteArray(m_names.at(HugeRow).toUtf8()).size() > 65536);

    QVERIFY(q.exec(QStringLiteral("create table t_many (b_id text primary key, b_name text)")));
    QVERIFY(q.exec(QStringLiteral("create table t_log (b_id integer)")));
    const QString many = pg ? QStringLiteral("insert into t_many select 'M' || lpad(i::text, 6, '0'), repeat('x', 200) "
                                             "from generate_series(0, %1) i")
                            : QStringLiteral("insert into t_many with recursive n(i) as (select 0 union all select i + 1 "
                                             "from n where i < %1) select printf('M%06d', i), printf('%.200c', 'x') "
                                             "from n");
    // Numbering starts at 0, so the last number is ManyRows - 1 and the keys run from M000000 to
    // M199999. arg() fills only the lowest-numbered marker, %1, so the %06d meant for SQLite's
    // printf comes through untouched.
    QVERIFY2(q.exec(many.arg(ManyRows - 1)), qPrintable(q.lastError().text()));
    createKinds();
    m_fixture = std::make_unique<SqlFixture>(*m_db);
    if (pg) {
        // Asked on m_conn itself, since the function names the server process of the session that
        // calls it. sessionState() later looks that process up from the fixture's side.
        SqlQuery pid(m_conn.get());
        pid.setSql(QStringLiteral("select pg_backend_pid()"));
        pid.open();
        m_backendPid = int(pid.field(0).asInteger());
    }
}

// A column of each kind, with repeated values and NULLs across the pages,
// and date-times apart by fractions of a second only.
void tst_PagedListModel::createKinds()
{
    const bool pg = m_conn->dialect() == SqlDialect::PostgreSQL;
    QSqlQuery q(m_conn->database());
    QVERIFY(q.exec(QStringLiteral("create table t_kinds (b_id text primary key, b_num numeric(18,4), b_int integer, "
                                  "b_day date, b_at timestamp, b_float %1, b_text text)")
                       .arg(pg ? "double precision" : "real")));
    QVERIFY(q.prepare(QStringLiteral("insert into t_kinds values (?, ?, ?, ?, ?, ?, ?)")));
    m_conn->beginTransaction();
    // The moduli differ from column to column, so NULLs and repeated values fall on different rows
    // in each. Rows that tie in the sorted column can then be told apart only by their key.
    for (int i = 0; i < KindRows; ++i) {
        q.addBindValue(QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')));
        // Bound as text and converted by the column. Row 43 gives 43 % 40 * 250000 and 43 % 3,
        // which is 750000.1.
        q.addBindValue(i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("%1.%2").arg(i % 40 * 250000).arg(i % 3)));
        q.addBindValue(i % 9 == 0 ? QVariant() : QVariant(i % 11 - 5));
        q.addBindValue(i % 8 == 0 ? QVariant() : QVariant(QDate(2026, 1, 1).addDays(i % 30).toString(Qt::ISODate)));
        // Row 1 gets 10:11:11.007 and row 4 gets 10:11:11.028. Cut to whole seconds the two would
        // tie, so an order or a page edge that drops the fraction puts rows in the wrong place.
        q.addBindValue(i % 10 == 0 ? QVariant()
                                   : QVariant(QStringLiteral("2026-12-17 10:11:%1.%2")
                                                  .arg(i % 3 + 10)
                                                  .arg(i % 50 * 7, 3, 10, QLatin1Char('0'))));
        // Products such as 3 * 0.1 give 0.30000000000000004, so a page edge must carry the full
        // double to find its place again.
        q.addBindValue(i % 6 == 0 ? QVariant() : QVariant(i % 13 * 0.1));
        q.addBindValue(i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("客户 %1").arg(i % 17)));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    m_conn->commit();
}

// Tells the state without running a statement on m_conn, because such a statement would itself
// stop the read being asked about. PostgreSQL is asked through the fixture; for SQLite the
// connection's own handle is inspected.
QString tst_PagedListModel::sessionState()
{
    if (m_conn->dialect() == SqlDialect::PostgreSQL)
        return m_fixture->value(QStringLiteral("select state from pg_stat_activity where pid = :pid"), {m_backendPid})
            .toString();
    const QVariant handle = m_conn->database().driver()->handle();
    // The driver's QVariant holds a sqlite3 pointer, so constData() points at that pointer and has
    // to be dereferenced once.
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        // A statement is busy once it has been stepped and has neither finished nor been reset,
        // which is how a read held open looks. It is looked for first, so an open read inside a
        // transaction also counts as active.
        if (sqlite3_stmt_busy(s))
            return QStringLiteral("active");
    }
    // Autocommit is off between begin and the commit or rollback that ends it.
    return sqlite3_get_autocommit(db) ? QStringLiteral("idle") : QStringLiteral("idle in transaction");
}

void tst_PagedListModel::openMany(PagedListModel &model)
{
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}});
    model.setQuery(m_conn.get(), QStringLiteral("t_many"), QStringLiteral("select * from t_many"));
}

// The checks here return only from this helper when they fail, and the calling test runs on. For
// noReadHeldInTransaction() this means the commit after the call is still reached.
void tst_PagedListModel::checkManyReadToTheEnd(PagedListModel &model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), ManyRows);
    for (int row = 0; row < ManyRows; ++row) {
        // Compared by hand so that the text of a message is built only for a row that is wrong,
        // not for 200,000 right ones.
        if (model.index(row, 0).data().toString() != manyId(row))
            QFAIL(qPrintable(QStringLiteral("row %1 is %2").arg(row).arg(model.index(row, 0).data().toString())));
    }
}

void tst_PagedListModel::rowsReadBackWhole_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<bool>("fromTheEnd");
    QTest::addColumn<bool>("readOn"); // as a view scrolls on, before the rows are counted
    QTest::addColumn<Qt::SortOrder>("sortOrder");
    // A sort column of -1 leaves the list in its own order, by key; the sort order in that row is
    // then not used.
    QTest::newRow("forward") << -1 << false << false << Qt::DescendingOrder;
    QTest::newRow("the end first") << -1 << true << false << Qt::DescendingOrder;
    QTest::newRow("by name, the end first") << 1 << true << false << Qt::DescendingOrder;
    QTest::newRow("by amount") << 2 << false << false << Qt::DescendingOrder;
    QTest::newRow("read on") << -1 << false << true << Qt::DescendingOrder;
    QTest::newRow("by amount, read on") << 2 << false << true << Qt::DescendingOrder;
    QTest::newRow("by amount rising, read on") << 2 << false << true << Qt::AscendingOrder;
}

void tst_PagedListModel::rowsReadBackWhole()
{
    QFETCH(int, sortColumn);
    QFETCH(bool, fromTheEnd);
    QFETCH(bool, readOn);
    QFETCH(Qt::SortOrder, sortOrder);
    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")},
                      {QStringLiteral("b_name"), QStringLiteral("名称")},
                      {QStringLiteral("b_amount"), QStringLiteral("金额")}});
    model.setQuery(m_conn.get(), QStringLiteral("t_pages"), QStringLiteral("select * from t_pages"));
    if (sortColumn >= 0)
        model.sort(sortColumn, sortOrder);
    if (readOn) {
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), Rows);
    }
    // Unless the rows were read on before, they are counted here while later pages are still
    // unread. That is what lets the loop below begin with the last row.
    QCOMPARE(model.totalRows(), qint64(Rows));

    // The expected order: by the sort column (NULL last when descending,
    // first when rising), then by key.
    QList<int> order(Rows);
    // The order starts as the key order, and stable_sort keeps it among equal values, such as the
    // 120 rows whose amount is NULL.
    std::iota(order.begin(), order.end(), 0);
    if (sortColumn == 1)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m_names[a] > m_names[b]; });
    if (sortColumn == 2)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const bool nullA = m_amounts[a].isEmpty(), nullB = m_amounts[b].isEmpty();
            // With one NULL, rising order puts that row first. With two NULLs the result is false
            // both ways, as a strict ordering needs, and the key decides.
            if (sortOrder == Qt::AscendingOrder)
                return nullA != nullB ? nullA : !nullA && m_amounts[a].toDouble() < m_amounts[b].toDouble();
            // Falling order turns this round: a row goes before another whose amount is NULL.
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
    // Rows 1001 to 1199 are 199, less the 19 with a NULL amount (1010, 1020 and so on to 1190),
    // which leaves 180. Row 1000 is itself NULL.
    QTest::newRow("number") << "b_amount > :Least" << QVariantMap{{"least", 1000}} << 180;
    QTest::newRow("date") << "b_day >= :From" << QVariantMap{{"FROM", QDate(2026, 1, 1).addDays(1000)}} << 200;
    QTest::newRow("date and time")
        << "b_day > :after" << QVariantMap{{"after", QDateTime(QDate(2026, 1, 1).addDays(999), QTime(12, 0))}} << 200;
    // True has to compare as the number 1. The smallest amount is 1.25, so the 1080 rows that have
    // an amount all match.
    QTest::newRow("yes and no") << "b_amount > :yes" << QVariantMap{{"yes", true}} << 1080;
    QTest::newRow("like") << "b_id like :pattern" << QVariantMap{{"Pattern", "r001%"}} << 100;
    // One value serves both spellings of the name. No b_name starts that way, so the ten rows are
    // R00020 to R00029.
    QTest::newRow("twice") << "(b_name like :k or b_id like :K)" << QVariantMap{{"k", "r0002%"}} << 10;
    // A parameter without a value is bound as NULL, and a comparison with NULL holds for no row;
    // the statement still runs.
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
    // SQL gives NULL as the sum of no rows. The column must still appear among the sums, holding a
    // null value.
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
    // The event loop has not turned since setQuery(), so no sums can have arrived yet.
    QVERIFY(model.sums().isEmpty());
    if (before == QLatin1String("read on")) {
        while (model.canFetchMore({}))
            model.fetchMore({});
    } else if (before == QLatin1String("count")) {
        model.totalRows();
    } else if (before == QLatin1String("sort")) {
        model.sort(2, Qt::DescendingOrder);
    } else if (before == QLatin1String("list")) {
        // The first listing covers the whole table and this one only rows 1100 to 1199. Sums still
        // on their way for the first must not be taken for this one's.
        model.setQuery(m_conn.get(), QStringLiteral("t_pages"), listing + last);
    }
    QTRY_VERIFY(!model.sums().isEmpty());
    QCOMPARE(model.sums().keys(), QList<int>{2});
    double sum = 0;
    for (int i = firstRow; i < firstRow + rows; ++i)
        sum += m_amounts.at(i).toDouble();
    const QVariant found = model.sums().value(2);
    QCOMPARE(found.isNull(), rows == 0);
    // Both are written with four places, the scale of the column, so that tiny differences from
    // adding doubles do not matter.
    QCOMPARE(QString::number(found.toDouble(), 'f', 4), QString::number(sum, 'f', 4));
    QCOMPARE(model.totalRows(), qint64(rows));
}

// A statement run on the connection while the list reads on stops the read
// (cancelled on the server, which then runs nothing and holds no
// transaction), runs as it should, and the list reads on from where it was.
void tst_PagedListModel::statementBetweenReads_data()
{
    QTest::addColumn<QString>("statement");
    for (const char *statement : {"query", "transaction", "columns", "count", "row of key"})
        QTest::newRow(statement) << statement;
}

void tst_PagedListModel::statementBetweenReads()
{
    QFETCH(QString, statement);
    PagedListModel model;
    openMany(model);
    // setQuery() read the first page; the second is what leaves a read open. Some 40 MB of names
    // in the table keep it from running to its end unnoticed.
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 2 * PagedListModel::PageRows);
    QCOMPARE(sessionState(), QStringLiteral("active"));

    if (statement == u"query") {
        SqlQuery q(m_conn.get());
        q.setSql(QStringLiteral("select count(*) from t_many where b_id > :k"));
        // The bound key is M199989, so the ten keys M199990 to M199999 lie above it.
        q.paramByName(QStringLiteral("k")).setString(manyId(ManyRows - 11));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 10);
    } else if (statement == u"transaction") {
        // Read through the fixture and compared as a difference, because noReadHeldInTransaction()
        // writes to t_log too.
        const qint64 before = m_fixture->value(QStringLiteral("select count(*) from t_log")).toLongLong();
        m_conn->beginTransaction();
        SqlQuery q(m_conn.get());
        q.setSql(QStringLiteral("insert into t_log (b_id) values (1)"));
        q.execSql();
        m_conn->commit();
        QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from t_log")).toLongLong(), before + 1);
    } else if (statement == u"columns") {
        // tableColumns() has to run a statement for this case to mean anything, so what is
        // remembered of the tables is dropped first.
        SqlConnection::forgetCatalogue();
        QCOMPARE(m_conn->tableColumns(QStringLiteral("t_many")).size(), 2);
    } else if (statement == u"count") {
        QCOMPARE(model.totalRows(), qint64(ManyRows));
    } else {
        // The row lies far beyond the two pages read, so its number has to come from the database.
        QCOMPARE(model.rowOfKey(manyId(ManyRows - 3)), ManyRows - 3);
    }
    // Whatever the statement was, it must leave neither the old read nor a transaction behind.
    QCOMPARE(sessionState(), QStringLiteral("idle"));
    checkManyReadToTheEnd(model);
}

// Inside a transaction the list reads on without holding a read open: one
// could only be drained, not cancelled, when the transaction goes on.
void tst_PagedListModel::noReadHeldInTransaction()
{
    const qint64 before = m_fixture->value(QStringLiteral("select count(*) from t_log")).toLongLong();
    // The same insert runs before and after the listing, which shows that the transaction is still
    // usable once the list has been read in it; hence the count two higher at the end.
    SqlQuery insert(m_conn.get());
    insert.setSql(QStringLiteral("insert into t_log (b_id) values (2)"));
    m_conn->beginTransaction();
    insert.execSql();
    {
        PagedListModel model;
        openMany(model);
        model.fetchMore({});
        QCOMPARE(sessionState(), QStringLiteral("idle in transaction"));
        checkManyReadToTheEnd(model);
    }
    insert.execSql();
    m_conn->commit();
    QCOMPARE(m_fixture->value(QStringLiteral("select count(*) from t_log")).toLongLong(), before + 2);
}

void tst_PagedListModel::idleReadStops()
{
    PagedListModel model;
    // Set before the list is opened, so that the short limit holds from its first read.
    model.setStreamIdleLimit(std::chrono::milliseconds(50));
    openMany(model);
    // Counted first, so that only the wait stops the read; a view reading
    // on by row reads on by the same stream.
    QCOMPARE(model.totalRows(), qint64(ManyRows));
    // This is the first row of the second page, so asking for it makes the model read on and
    // leaves the read open.
    QCOMPARE(model.index(PagedListModel::PageRows, 0).data().toString(), manyId(PagedListModel::PageRows));
    QCOMPARE(sessionState(), QStringLiteral("active"));
    // QTRY_COMPARE lets the event loop turn while it waits, which the idle limit needs to take
    // effect. The list must afterwards read on from the row it had reached.
    QTRY_COMPARE(sessionState(), QStringLiteral("idle"));
    checkManyReadToTheEnd(model);
}

// A read that would never end by itself stops at once when a statement
// comes: cancelled, not read to its end.
void tst_PagedListModel::endlessReadStops()
{
    const bool pg = m_conn->dialect() == SqlDialect::PostgreSQL;
    ListStream stream(m_conn.get());
    stream.open(pg ? QStringLiteral("select generate_series(1, 1000000000000)")
                   : QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) select i from n"),
                {}, 0);
    // A thousand rows come back as two pages. The statement counts from 1, so the key of the last
    // row is also the number of rows read.
    const std::vector<RowPage> pages = stream.read(1000, PagedListModel::PageRows, -1);
    QCOMPARE(pages.size(), std::size_t(2));
    QCOMPARE(pages.back().lastKey(), QStringLiteral("1000"));
    QVERIFY(stream.isAt(1000));
    QCOMPARE(sessionState(), QStringLiteral("active"));

    SqlQuery q(m_conn.get());
    q.setSql(QStringLiteral("select 1"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
    // Once another statement has stopped it, the stream no longer stands at row 1000, so a caller
    // can tell that it has to open a new read.
    QVERIFY(!stream.isAt(1000));
    QCOMPARE(sessionState(), QStringLiteral("idle"));
}

// Values show as stored: numbers in their shortest exact form and never
// with an exponent, dates as yyyy-MM-dd, date-times to the second.
void tst_PagedListModel::valuesShown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored"); // as an SQL literal
    QTest::addColumn<QString>("shown");
    QTest::newRow("decimal, a million") << "b_num" << "1000000" << "1000000";
    QTest::newRow("decimal, a fraction") << "b_num" << "2.5" << "2.5";
    QTest::newRow("decimal, the smallest") << "b_num" << "0.0001" << "0.0001";
    QTest::newRow("decimal, negative") << "b_num" << "-1234.5678" << "-1234.5678";
    QTest::newRow("decimal, zero") << "b_num" << "0" << "0";
    QTest::newRow("decimal, fourteen digits") << "b_num" << "12345678901234" << "12345678901234";
    QTest::newRow("decimal, none") << "b_num" << "null" << "";
    QTest::newRow("integer") << "b_int" << "-42" << "-42";
    QTest::newRow("float, a million") << "b_float" << "1000000" << "1000000";
    QTest::newRow("float, a tenth") << "b_float" << "0.1" << "0.1";
    QTest::newRow("date") << "b_day" << "'2026-02-28'" << "2026-02-28";
    QTest::newRow("date and time") << "b_at" << "'2026-12-17 10:11:12'" << "2026-12-17 10:11:12";
    // A doubled quote inside an SQL literal is one quote, so the stored text has a single quote on
    // either side of the last character.
    QTest::newRow("text") << "b_text" << "'客户 ''甲'''" << "客户 '甲'";
    QTest::newRow("empty text") << "b_text" << "''" << "";
}

void tst_PagedListModel::valuesShown()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // The stored value takes the column's type.
    m_fixture->exec(QStringLiteral("delete from t_kinds where b_id = 'V'"));
    m_fixture->exec(QStringLiteral("insert into t_kinds (b_id, %1) values ('V', %2)").arg(field, stored));
    PagedListModel model;
    model.setColumns({{field, QStringLiteral("值")}});
    model.setQuery(m_conn.get(), QStringLiteral("t_kinds"), QStringLiteral("select * from t_kinds where b_id = 'V'"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), shown);
    m_fixture->exec(QStringLiteral("delete from t_kinds where b_id = 'V'"));
}

// Sorted by a column of each kind, the list reads on from the edges of its
// pages to exactly the database's order, forwards and from the end.
void tst_PagedListModel::sortedByEveryKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<bool>("fromTheEnd");
    // Six columns, two directions and two ways of reading give 24 cases.
    for (const char *field : {"b_num", "b_int", "b_day", "b_at", "b_float", "b_text"}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            for (const bool fromTheEnd : {false, true}) {
                QTest::addRow("%s %s%s", field, order == Qt::AscendingOrder ? "rising" : "falling",
                              fromTheEnd ? ", the end first" : "")
                    << QString::fromLatin1(field) << order << fromTheEnd;
            }
        }
    }
}

void tst_PagedListModel::sortedByEveryKind()
{
    QFETCH(QString, field);
    QFETCH(Qt::SortOrder, order);
    QFETCH(bool, fromTheEnd);
    QStringList expected;
    {
        QSqlQuery q(m_conn->database());
        // NULL sorts as the lowest value in both directions, spelled out because PostgreSQL by
        // default places it the other way round. Ties go by rising key even when the column falls.
        QVERIFY(q.exec(QStringLiteral("select b_id from t_kinds order by %1 %2, b_id")
                           .arg(field, order == Qt::AscendingOrder ? "asc nulls first" : "desc nulls last")));
        while (q.next())
            expected << q.value(0).toString();
    }
    QCOMPARE(expected.size(), KindRows);

    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}, {field, QStringLiteral("值")}});
    model.setQuery(m_conn.get(), QStringLiteral("t_kinds"), QStringLiteral("select * from t_kinds"));
    model.sort(1, order);
    if (fromTheEnd) {
        // Counting first makes the last row reachable, so the loop can ask for pages backwards
        // from the end.
        QCOMPARE(model.totalRows(), qint64(KindRows));
        for (int row = KindRows - 1; row >= 0; --row)
            QCOMPARE(model.index(row, 0).data().toString(), expected.at(row));
    } else {
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), KindRows);
        for (int row = 0; row < KindRows; ++row)
            QCOMPARE(model.index(row, 0).data().toString(), expected.at(row));
    }
}

// A statement the database refuses is told in the program's words (the
// database's own go to the log), and the connection goes on serving.
void tst_PagedListModel::failedReadIsTold()
{
    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}});
    // setQuery() reads the first page itself, so a refused statement throws from this call and not
    // from a later fetch.
    try {
        model.setQuery(m_conn.get(), QStringLiteral("t_pages"),
                       QStringLiteral("select * from t_pages where b_nothing = 1"));
        QFAIL("the statement ran");
    } catch (const DatabaseError &e) {
        // The column name tells the two texts apart: it must be in the server's text and must not
        // reach the message for the user.
        QVERIFY2(e.serverText().contains(QStringLiteral("b_nothing")), qPrintable(e.serverText()));
        QVERIFY2(!e.message().contains(QStringLiteral("b_nothing")), qPrintable(e.message()));
    }
    // After the failure the model is empty but still usable: the same object then lists the table
    // in full.
    QCOMPARE(model.rowCount(), 0);
    model.setQuery(m_conn.get(), QStringLiteral("t_pages"), QStringLiteral("select * from t_pages"));
    QCOMPARE(model.totalRows(), qint64(Rows));
    QCOMPARE(sessionState(), QStringLiteral("idle"));
}

// A list opened after the server ended the session reads on a new one.
void tst_PagedListModel::listAfterTheSessionWasLost()
{
    // Uses a connection of its own, since ending the session of m_conn would leave m_backendPid
    // naming a process that is gone.
    SqlConnection connection;
    connection.setConnectionString(m_db->connectionString());
    connection.open();
    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}});
    model.setQuery(&connection, QStringLiteral("t_pages"), QStringLiteral("select * from t_pages"));
    m_fixture->loseConnection(connection);
    // The connection object is the same, but its session has ended; the listing has to get a new
    // one without the caller opening it.
    model.setQuery(&connection, QStringLiteral("t_pages"), QStringLiteral("select * from t_pages"));
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), Rows);
    QCOMPARE(model.index(Rows - 1, 0).data().toString(), m_ids.last());
}

// The count comes after the first page, from another connection; the
// listing replaced meanwhile never takes it, and the window reads on
// while it is counted.
void tst_PagedListModel::countOfAReplacedListingIsDropped()
{
    PagedListModel model;
    QSignalSpy counted(&model, &PagedListModel::countChanged);
    openMany(model);
    QVERIFY(!model.isCountKnown());
    // While the count is unknown the model has just the rows it has read, one page.
    QCOMPARE(model.rowCount(), PagedListModel::PageRows);
    model.setQuery(m_conn.get(), QStringLiteral("t_many"), QStringLiteral("select * from t_many where b_id < :last"),
                   {{QStringLiteral("last"), manyId(1200)}});
    QVERIFY(!model.isCountKnown());
    // Reading on must work while the count is still under way, without waiting for it.
    model.fetchMore({});
    QTRY_VERIFY(model.isCountKnown());
    QCOMPARE(model.rowCount(), 1200);
    // Leaves time for a late answer to the first listing; taken by mistake, it would raise the row
    // count to 200,000.
    QTest::qWait(200);
    QCOMPARE(model.rowCount(), 1200);
    QCOMPARE(model.index(1199, 0).data().toString(), manyId(1199));
    QVERIFY(!counted.isEmpty());
}

// A request still running when the next comes is stopped, and neither its
// result nor its failure is told: only the newest request is answered.
void tst_PagedListModel::staleTallyIsStoppedAndNotTold()
{
    // Counts through fifty million generated rows, so that it is still running when the next
    // request or the drop comes. Both databases accept the statement as it stands.
    const QString slow = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000000)"
                                        " select count(*) from n");
    ListTally tally;
    QSignalSpy tallied(&tally, &ListTally::tallied);
    QSignalSpy failed(&tally, &ListTally::failed);
    tally.request(m_db->connectionString(), slow, {});
    QTest::qWait(300); // it runs
    // The answer is one list in the order of the select: the count, then the sum. For rows 0 to 19
    // that is 20 and 184: the 18 numbers other than 0 and 10 add up to 180, and sixteen of them
    // carry another 0.25.
    tally.request(m_db->connectionString(), QStringLiteral("select count(*), sum(b_amount) from t_pages where b_id < :last"),
                  {{QStringLiteral("last"), m_ids.at(20)}});
    QVERIFY(tallied.wait(20000));
    QCOMPARE(tallied.first().first().toList().first().toLongLong(), 20);
    double sum = 0;
    for (int i = 0; i < 20; ++i)
        sum += m_amounts.at(i).toDouble();
    QCOMPARE(tallied.first().first().toList().at(1).toDouble(), sum);
    QVERIFY(!tally.isPending());

    // Dropped before its answer came, a request is never answered.
    tally.request(m_db->connectionString(), slow, {});
    QTest::qWait(100);
    tally.drop();
    // Time for a wrongly sent answer to arrive. The one earlier answer must remain the only one,
    // and stopping the two slow requests must not have been told as a failure.
    QTest::qWait(500);
    QCOMPARE(tallied.size(), 1);
    QCOMPARE(failed.size(), 0);
}

// Searched again and again while the count runs, the listing always ends
// with the count and sums of the last search: a stop sent for an older
// count never stops the newest, however late it lands.
void tst_PagedListModel::sumsOfTheLastOfManySearches()
{
    // Numbered rows: the first n of them sum to n(n-1)/2.
    const bool pg = m_conn->dialect() == SqlDialect::PostgreSQL;
    QSqlQuery q(m_conn->database());
    QVERIFY(q.exec(QStringLiteral("create table t_numbered (b_id text primary key, b_no integer)")));
    QVERIFY2(q.exec((pg ? QStringLiteral("insert into t_numbered select 'M' || lpad(i::text, 6, '0'), i"
                                         " from generate_series(0, %1) i")
                        : QStringLiteral("insert into t_numbered with recursive n(i) as (select 0 union all"
                                         " select i + 1 from n where i < %1) select printf('M%06d', i), i from n"))
                        .arg(ManyRows - 1)),
             qPrintable(q.lastError().text()));

    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}, {QStringLiteral("b_no"), QStringLiteral("序号")}});
    model.setSummedColumns({1});
    QSignalSpy failed(&model, &PagedListModel::readFailed);
    // Each round replaces the listing 25 times and then waits for the last one, so 200 listings go
    // through the same model and its counting.
    for (int round = 0; round < 8; ++round) {
        qint64 last = 0;
        for (int typed = 0; typed < 25; ++typed) {
            // The limit runs from 100000 to 107888, inside the table, and no two are alike because
            // 24 * 37 = 888 stays below the 1000 between rounds. A count left over from an older
            // search therefore shows as a wrong number.
            last = ManyRows / 2 + round * 1000 + typed * 37;
            model.setQuery(m_conn.get(), QStringLiteral("t_numbered"),
                           QStringLiteral("select * from t_numbered where b_id < :last"),
                           {{QStringLiteral("last"), manyId(int(last))}});
            // The pauses go 0, 3, 6, 9 and 12 ms and start again, so a new search meets the
            // running count at different stages.
            QTest::qWait(typed % 5 * 3); // a quick typist, now and then quicker than the server
        }
        // A reported failure ends the wait too, so the next line can show its text at once instead
        // of after 30 seconds. Without one, value() on the empty spy gives an empty string.
        QTRY_VERIFY_WITH_TIMEOUT((model.isCountKnown() && model.areSumsKnown()) || !failed.isEmpty(), 30000);
        QCOMPARE(failed.value(0).value(0).toString(), QString());
        QCOMPARE(model.rowCount(), int(last));
        // A limit of 100888 gives 100888 * 100887 / 2 = 5,089,143,828, more than 32 bits hold,
        // hence the 64-bit numbers.
        QCOMPARE(model.sums().value(1).toLongLong(), last * (last - 1) / 2);
    }
}

// Only the transaction's own connection sees the rows it wrote.
void tst_PagedListModel::countInTransactionSeesItsRows()
{
    SqlQuery insert(m_conn.get());
    insert.setSql(QStringLiteral("insert into t_pages (b_id, b_name, b_amount) values (:id, 'x', 1000000)"));
    m_conn->beginTransaction();
    // Adds T0, T1 and T2, a million each, visible to other connections only after a commit that
    // never comes. A count or sum taken elsewhere would miss them.
    for (int i = 0; i < 3; ++i) {
        insert.paramByName(QStringLiteral("id")).setString(QStringLiteral("T%1").arg(i));
        insert.execSql();
    }
    PagedListModel model;
    model.setColumns({{QStringLiteral("b_id"), QStringLiteral("编号")}, {QStringLiteral("b_amount"), QStringLiteral("金额")}});
    model.setSummedColumns({1});
    model.setQuery(m_conn.get(), QStringLiteral("t_pages"), QStringLiteral("select * from t_pages"));
    QTRY_VERIFY(model.isCountKnown() && model.areSumsKnown());
    // The results are kept and the transaction rolled back before they are compared. A failed
    // QCOMPARE returns from the test, and would otherwise leave m_conn in the transaction with
    // three extra rows.
    const int rows = model.rowCount();
    const double sum = model.sums().value(1).toDouble();
    m_conn->rollback();
    QCOMPARE(rows, Rows + 3);
    // The three inserted amounts come first, then the remembered ones are added; an empty one
    // counts as 0.
    double expected = 3000000;
    for (const QString &amount : std::as_const(m_amounts))
        expected += amount.toDouble();
    QCOMPARE(QString::number(sum, 'f', 4), QString::number(expected, 'f', 4));
}

QTEST_MAIN(tst_PagedListModel)
#include "tst_pagedlistmodel.moc"
