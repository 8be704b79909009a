// A new quotation's number as the form takes it ("新增": the form's record
// object asks the numbering library), against the raw lookup that number
// needs: the rule with its counter and whether the next key is taken, one
// statement prepared once through the client library (sqlite3, libpq) on
// a connection of its own. On tables
// of the given numbers of quotations (default 10000 100000 1000000), each
// in a process of its own; SQLite always, PostgreSQL when VELMORA_TEST_PG
// names a server. Prints per figure
//     ratio numbering <backend> <rows> <value> <aim>

#include <bench/BenchSupport.h>
#include <bench/RawFetch.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <trade/quotaline/TQuotefrm.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>

#include <QApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

constexpr int Batch = 1000;
constexpr int Rounds = 1001;
constexpr double Aim = 3;
const QString Table = QStringLiteral("WX_Quote");

QTextStream out(stdout);

// Keys as the quotation rule makes them, month after month, with the running
// number passing 9999, plus some typed by hand and copied.
QString keyOf(int n)
{
    if (n % 5000 == 0)
        return QStringLiteral("手工%1").arg(n);
    if (n % 7777 == 0)
        return QStringLiteral("BJ201901-%1复制").arg(n);
    const int month = n / 20000;
    return QStringLiteral("BJ%1%2-%3")
        .arg(2000 + month / 12)
        .arg(month % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(n, 4, 10, QLatin1Char('0'));
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        qFatal("prepare: %s", qPrintable(q.lastError().text()));
    return q;
}

void exec(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("%s: %s", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
}

void fill(Vel::SqlConnection &c, int rows)
{
    QStringList values;
    for (int i = 0; i < Batch; ++i)
        values << QStringLiteral("(?)");
    QSqlQuery insert = prepared(c.database(), QStringLiteral("insert into WX_Quote (B_ID) values ") + values.join(u','));
    c.beginTransaction();
    for (int start = 1; start <= rows; start += Batch) {
        for (int n = start; n < start + Batch; ++n)
            insert.addBindValue(n <= rows ? keyOf(n) : QStringLiteral("pad%1").arg(n));
        exec(insert);
    }
    c.commit();
    Bench::run(c, c.dialect() == Vel::SqlDialect::PostgreSQL ? QStringLiteral("analyze WX_Quote")
                                                             : QStringLiteral("analyze"));
}

void benchRows(const QString &backend, int rows)
{
    qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
    const auto db = TestDatabase::create();
    if (!db) {
        out << backend << ": skipped, " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    {
        QObject owner;
        fill(*CreateDataModule(&owner)->ADOConnection, rows);
    }
    std::unique_ptr<TQuotefrm> form(
        TRecordForm::CreateForRecord<TQuotefrm>(nullptr, QStringLiteral("new"), QString(), QStringLiteral("#")));
    TRecordObject *record = form->record();
    Vel::SqlConnection *connection = form->dataModule()->ADOConnection;

    // The first number after the counter was forgotten: the scan of the keys.
    QSqlQuery forget = prepared(connection->database(),
                                QStringLiteral("update s_AutoID set LastNo=null where TableName=?"));
    forget.addBindValue(Table);
    exec(forget);
    const double seeding = Bench::ms([&] { record->FetchAutoID(Table); });

    Vel::SqlConnection rawConnection;
    rawConnection.setConnectionString(connection->connectionString());
    rawConnection.open();
    RawFetch raw(rawConnection, QStringLiteral("select qz,zz,hz,wz,AutoFormat,DatePos,used,LastNo,"
                                                "(select count(*) from WX_Quote where B_ID=?) "
                                                "from s_AutoID where TableName=?"));
    QString number = record->FetchAutoID(Table);
    qint64 lastNo = -1;
    qint64 taken = -1;
    const Bench::Pair times = Bench::pairedMedianMs(
        Rounds, [&] { number = record->FetchAutoID(Table); },
        [&] {
            const QStringList row = raw.firstRowWith({number, Table});
            lastNo = row.value(7).toLongLong();
            taken = row.value(8).toLongLong();
        });
    // Both sides read the same counter, and the key the form got is free.
    const QString expected = QStringLiteral("BJ%1-%2")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyyMM")))
                                 .arg(lastNo + 1, 4, 10, QLatin1Char('0'));
    if (number != expected || taken != 0)
        qFatal("the form's number %s, the raw lookup's %s (taken %lld)", qPrintable(number), qPrintable(expected),
               taken);

    out << QStringLiteral("%1 %2 quotations: next number %3, %4 ms (first, with the scan: %5 ms), raw lookup %6 ms")
               .arg(backend)
               .arg(rows)
               .arg(number)
               .arg(times.first, 0, 'f', 3)
               .arg(seeding, 0, 'f', 1)
               .arg(times.second, 0, 'f', 3)
        << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("numbering"), backend, rows, times.ratio(), Aim) << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--run") {
        // A configuration directory of its own: no user's settings reach the figures.
        TestIsolation isolation;
        Vel::Session::instance().setUserId(QStringLiteral("admin"));
        benchRows(args.value(1), args.value(2).toInt());
        return 0;
    }
    QStringList rowCounts = args;
    if (rowCounts.isEmpty())
        rowCounts = {QStringLiteral("10000"), QStringLiteral("100000"), QStringLiteral("1000000")};
    for (const QString &backend : Bench::backends()) {
        for (const QString &rows : std::as_const(rowCounts))
            Bench::runChild({QStringLiteral("--run"), backend, rows});
    }
    return 0;
}
