// The next document number against a plain primary-key lookup, on tables of
// the given numbers of keys (default 10000 100000 1000000). SQLite always,
// PostgreSQL when VELMORA_TEST_PG names a server. Ends with one line per
// figure: "ratio numbering <backend> <rows> <value> <aim>".

#include <bench/BenchSupport.h>
#include <tests/support/TestDatabase.h>

#include <numbering/Numwright.h>
#include <numbering/TGetAutoObj.h>

#include <framework/TDMObj.h>

#include <platform/LibraryLoader.h>
#include <platform/SqlConnection.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

using Bench::medianMs;
using Bench::run;

constexpr int Batch = 1000;
constexpr double Aim = 2;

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

void fill(Vel::SqlConnection &c, int rows)
{
    const bool pg = c.dialect() == Vel::SqlDialect::PostgreSQL;
    run(c, QStringLiteral("create table bench_numbered (b_id %1 primary key, b_name %1)")
               .arg(pg ? QStringLiteral("citext") : QStringLiteral("text collate nocase")));
    QStringList values;
    for (int i = 0; i < Batch; ++i)
        values << QStringLiteral("(?, 'x')");
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into bench_numbered (b_id, b_name) values ") + values.join(u','));
    c.beginTransaction();
    for (int start = 1; start <= rows; start += Batch) {
        for (int n = start; n < start + Batch; ++n)
            insert.addBindValue(n <= rows ? keyOf(n) : QStringLiteral("pad%1").arg(n));
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    run(c, pg ? QStringLiteral("analyze bench_numbered") : QStringLiteral("analyze"));
    run(c, QStringLiteral("insert into s_AutoID (TableName, ModuleName, qz, zz, hz, AutoFormat, wz, DatePos, used) "
                          "values ('bench_numbered', '测试', 'BJ', 'yyyymm', '-', '0000', '', 'ZZ', -1)"));
}

std::optional<double> benchRows(const char *backend, int rows)
{
    const auto db = TestDatabase::create();
    if (!db)
        return std::nullopt;
    db->makeCurrent();
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    fill(*dm->ADOConnection, rows);

    // The first number seeds the counter with a scan of the keys.
    const double seeding = medianMs(1, [] { TGetAutoObj(QStringLiteral("bench_numbered")).BuildDocumentNo(); });
    // The raw work: a key lookup prepared once, bound and read.
    QSqlQuery lookup(dm->ADOConnection->database());
    lookup.setForwardOnly(true);
    lookup.prepare(QStringLiteral("select b_id, b_name from bench_numbered where b_id=?"));
    QStringList probes;
    for (int i = 1; i <= 1001; ++i)
        probes << keyOf(i * 1997 % rows + 1);
    QString number;
    const Bench::Pair times = Bench::pairedMedianMs(
        1001, [&] { number = TGetAutoObj(QStringLiteral("bench_numbered")).BuildDocumentNo(); },
        [&](int round) {
            lookup.bindValue(0, probes.at(round));
            if (!lookup.exec())
                qFatal("lookup: %s", qPrintable(lookup.lastError().text()));
            while (lookup.next())
                lookup.value(1);
        });
    lookup.finish();
    const double numbering = times.first;
    const double plain = times.second;

    QString viaLibrary;
    const double library = medianMs(21, [&] {
        Vel::LibraryLoader numwright(QStringLiteral("Numwright"));
        viaLibrary = numwright.entry<GetAutoIDFunction>("GetAutoID")(QStringLiteral("bench_numbered"));
    });
    out << QStringLiteral("%1 %2 keys: next number %3, %4 ms (first, with the scan: %5 ms), key lookup %6 ms; "
                          "through the library with its own connection %7 ms")
               .arg(QLatin1String(backend)).arg(rows).arg(number).arg(numbering, 0, 'f', 3).arg(seeding, 0, 'f', 1)
               .arg(plain, 0, 'f', 3).arg(library, 0, 'f', 2)
        << Qt::endl;
    return numbering / plain;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> rowCounts;
    for (int i = 1; i < argc; ++i)
        rowCounts << QString::fromLocal8Bit(argv[i]).toInt();
    if (rowCounts.isEmpty())
        rowCounts = {10000, 100000, 1000000};
    QStringList lines;
    for (const char *backend : {"sqlite", "postgres"}) {
        qputenv("VELMORA_TEST_BACKEND", backend);
        if (qstrcmp(backend, "postgres") == 0 && qEnvironmentVariableIsEmpty("VELMORA_TEST_PG"))
            continue;
        for (int rows : std::as_const(rowCounts)) {
            if (const std::optional<double> ratio = benchRows(backend, rows))
                lines << QStringLiteral("ratio numbering %1 %2 %3 %4").arg(QLatin1String(backend)).arg(rows)
                             .arg(*ratio, 0, 'f', 2).arg(Aim);
        }
    }
    for (const QString &line : std::as_const(lines))
        out << line << Qt::endl;
    return 0;
}
