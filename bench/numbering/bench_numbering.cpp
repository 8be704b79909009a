// The next document number on a table of a million keys, against a plain key
// lookup on the same connection, on SQLite and (with VELMORA_TEST_PG) on
// PostgreSQL.

#include <bench/BenchSupport.h>
#include <tests/support/TestDatabase.h>

#include <numbering/Numwright.h>
#include <numbering/TGetAutoObj.h>

#include <framework/TDMObj.h>

#include <platform/LibraryLoader.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>


namespace {

using Bench::medianMs;
using Bench::run;

constexpr int Rows = 1000000;
constexpr int Batch = 1000;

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

void fill(Vel::SqlConnection &c)
{
    const bool pg = c.dialect() == Vel::SqlDialect::PostgreSQL;
    run(c, QStringLiteral("create table bench_numbered (b_id %1 primary key, b_name %1)")
               .arg(pg ? QStringLiteral("citext") : QStringLiteral("text collate nocase")));
    QStringList rows;
    for (int i = 0; i < Batch; ++i)
        rows << QStringLiteral("(?, 'x')");
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into bench_numbered (b_id, b_name) values ") + rows.join(u','));
    c.beginTransaction();
    for (int start = 1; start <= Rows; start += Batch) {
        for (int n = start; n < start + Batch; ++n)
            insert.addBindValue(keyOf(n));
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    run(c, pg ? QStringLiteral("analyze bench_numbered") : QStringLiteral("analyze"));
    run(c, QStringLiteral("insert into s_AutoID (TableName, ModuleName, qz, zz, hz, AutoFormat, wz, DatePos, used) "
                          "values ('bench_numbered', '测试', 'BJ', 'yyyymm', '-', '0000', '', 'ZZ', -1)"));
}

void benchBackend(const char *backend)
{
    qputenv("VELMORA_TEST_BACKEND", backend);
    const auto db = TestDatabase::create();
    if (!db) {
        out << backend << ": skipped, " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    QElapsedTimer filling;
    filling.start();
    fill(*dm->ADOConnection);
    out << backend << ": " << Rows << " keys written in " << filling.elapsed() << " ms" << Qt::endl;

    QString number;
    const double numbering = medianMs(7, [&] { number = TGetAutoObj(QStringLiteral("bench_numbered")).BuildDocumentNo(); });

    Vel::SqlQuery *lookup = dm->q_view;
    lookup->setSql(QStringLiteral("select b_id, b_name from bench_numbered where b_id=:b_id"));
    int n = 0;
    const double plain = medianMs(501, [&] {
        lookup->paramByName(QStringLiteral("b_id")).setString(keyOf(++n * 1997 % Rows + 1));
        lookup->open();
    });

    QString viaLibrary;
    const double library = medianMs(5, [&] {
        Vel::LibraryLoader numwright(QStringLiteral("Numwright"));
        viaLibrary = numwright.entry<GetAutoIDFunction>("GetAutoID")(QStringLiteral("bench_numbered"));
    });

    out << backend << ": next number " << number << " (through the library: " << viaLibrary << ")" << Qt::endl;
    out << backend << QStringLiteral(": numbering %1 ms, key lookup %2 ms, ratio %3").arg(numbering, 0, 'f', 1)
                          .arg(plain, 0, 'f', 3).arg(numbering / plain, 0, 'f', 0)
        << Qt::endl;
    out << backend << QStringLiteral(": GetAutoID through the library with its own connection %1 ms, ratio %2")
                          .arg(library, 0, 'f', 1).arg(library / plain, 0, 'f', 0)
        << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchBackend("sqlite");
    benchBackend("postgres");
    return 0;
}
