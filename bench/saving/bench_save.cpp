// A document save through the record object (validation, master row, detail
// rows, log row, one transaction, broadcast) against the same inserts done
// raw through the client library (sqlite3, libpq) in one transaction
// (statements prepared once, only bound per row), in paired rounds, both sides' lines read back and compared, for
// documents of the given numbers of lines (default 30 500). SQLite always,
// PostgreSQL when VELMORA_TEST_PG names a server. Ends with "ratio save
// <backend> <lines> <value> <aim>" lines.

#include <bench/BenchSupport.h>
#include <bench/RawFetch.h>
#include <tests/support/TestDatabase.h>

#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QLineEdit>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

using Bench::run;

// Rounds per document size; being odd, the count has one middle value for the median.
constexpr int Saves = 21;
// Goes out with the measured ratio; main returns 0 whatever that ratio is.
constexpr double Aim = 1.2;

QTextStream out(stdout);

// Points the record object at the two bench tables. Table and view share one name at each level,
// so no database view is needed, and the detail rows come from the grid handed in, which must
// outlive the record.
class BenchRecord : public TRecordObject
{
public:
    explicit BenchRecord(Vel::TreeList *grid)
    {
        MainTable = MainView = QStringLiteral("bench_bill");
        Detail1Table = Detail1View = QStringLiteral("bench_billsub");
        DetailList1 = grid;
        Mode = QStringLiteral("new");
    }
    void ShowIdentity() override {}
};

// Needs a fresh database, as the tables are created without "if not exists". The s_columnlib row
// describes b_id as neither nullable nor repeatable, which gives the record object's validation a
// rule to work on.
void createTables(Vel::SqlConnection &c)
{
    run(c, QStringLiteral("create table bench_bill (b_id varchar(40) primary key, b_name varchar(80), "
                          "b_memo varchar(200))"));
    run(c, QStringLiteral("create table bench_billsub (Father varchar(40) not null, serial_number integer, "
                          "mx_name varchar(80), mx_qty numeric(18,4), mx_price numeric(18,4))"));
    run(c, QStringLiteral("create index ix_bench_billsub on bench_billsub (Father)"));
    run(c, QStringLiteral("insert into s_columnlib (col_TableName, col_FieldName, col_Caption, col_AllowNull, "
                          "col_AllowRepeat) values ('bench_bill', 'b_id', '编号', 0, 0)"));
}

// The statements a save runs, prepared once and bound for each row.
struct RawSave
{
    explicit RawSave(Vel::SqlConnection &c)
        : sqlite(c.dialect() == Vel::SqlDialect::SQLite)
        , begin(c, QStringLiteral("begin"))
        , commit(c, QStringLiteral("commit"))
        , master(c, QStringLiteral("insert into bench_bill (b_id, b_name, b_memo) values (?, ?, ?)"))
        , line(c, QStringLiteral("insert into bench_billsub (Father, serial_number, mx_name, mx_qty, mx_price) "
                                 "values (?, ?, ?, ?, ?)"))
        , log(c, QStringLiteral("insert into s_Log (OpDate, UserID, OpType, OpTable, RecordID) values (?, ?, ?, ?, ?)"))
    {
    }

    void save(const QString &id, int lines)
    {
        begin.run();
        master.runWith({id, QStringLiteral("客户"), QString()});
        for (int i = 1; i <= lines; ++i)
            line.runWith({id, double(i), QStringLiteral("商品%1").arg(i), double(i * 2), 9.5});
        const QDateTime now = QDateTime::currentDateTime();
        // The time is bound as text in a form chosen by backend. The id fills the four other log
        // columns, whose content the final comparison does not read.
        log.runWith({now.toString(sqlite ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")),
                     id, id, id, id});
        commit.run();
    }

    const bool sqlite;
    RawFetch begin, commit, master, line, log;
};

// Measures one document size on a database of its own. Returns nullopt when the backend has no
// database to offer, and the caller then adds no ratio line.
std::optional<double> benchLines(int lines)
{
    const auto db = TestDatabase::create();
    if (!db)
        return std::nullopt;
    db->makeCurrent();
    // Locals die in reverse order, so the database and this owner outlast the form, the record and
    // the prepared statements declared below.
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    createTables(*dm->ADOConnection);

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    // Each edit carries a master column's name as its object name, which is also how it is looked
    // up below.
    for (const char *name : {"b_id", "b_name", "b_memo"}) {
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(QLatin1String(name));
        layout->addWidget(edit);
    }
    auto *grid = new Vel::TreeList(&form);
    grid->setColumnSpecs({u"Father||hidden"_qs, u"serial_number|项号"_qs, u"mx_name|品名"_qs, u"mx_qty|数量"_qs,
                          u"mx_price|单价"_qs});
    layout->addWidget(grid);
    // The Father cell stays empty: the key changes with each round, so the save has to supply it.
    for (int i = 1; i <= lines; ++i)
        grid->appendRow({QString(), QString::number(i), QStringLiteral("商品%1").arg(i), QString::number(i * 2),
                         QStringLiteral("9.5")});
    form.findChild<QLineEdit *>(QStringLiteral("b_name"))->setText(QStringLiteral("客户"));
    BenchRecord record(grid);
    record.AttachForm(&form);

    auto *key = form.findChild<QLineEdit *>(QStringLiteral("b_id"));
    RawSave raw(*dm->ADOConnection);
    // Paired rounds, so that the machine's and the database's drift hit both.
    const Bench::Pair pair = Bench::pairedMedianMs(
        Saves,
        [&](int i) {
            // A new key each round keeps the primary key unique, and the R and D prefixes keep the
            // two sides' rows apart.
            key->setText(QStringLiteral("R%1").arg(i));
            if (!record.SaveNewRecord())
                qFatal("save refused");
            // Takes the messages shown by this save so they don't pile up over the rounds.
            Vel::DialogService::takeShown();
        },
        [&](int i) { raw.save(QStringLiteral("D%1").arg(i), lines); });
    // Both sides wrote the same rows.
    const auto written = [&](const char *prefix) {
        // Both %1 become the prefix, leaving patterns such as 'R%'. Each 30-line document adds 1
        // to the first count, 30 to the second and 19 * 465 = 8835 to the sum.
        return Bench::firstRow(*dm->ADOConnection,
                               QStringLiteral("select (select count(*) from bench_bill where b_id like '%1%'), "
                                              "count(*), sum(mx_qty * mx_price) from bench_billsub "
                                              "where Father like '%1%'").arg(QLatin1String(prefix)));
    };
    if (written("R") != written("D"))
        qFatal("the record object and the raw save wrote different rows");
    out << QStringLiteral("%1 lines: saved through the record object %2 ms, raw %3 ms").arg(lines)
               .arg(pair.first, 0, 'f', 2).arg(pair.second, 0, 'f', 2)
        << Qt::endl;
    return pair.ratio();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before any save, as nobody is there to answer a dialog.
    Vel::DialogService::setScripted(true);
    QList<int> lineCounts;
    for (const QString &arg : app.arguments().mid(1))
        lineCounts << arg.toInt();
    if (lineCounts.isEmpty())
        lineCounts = {30, 500};
    // Collected and printed after all timings, so the ratio lines end the output together.
    QStringList ratios;
    const QStringList backends = Bench::backends();
    for (const QString &backend : backends) {
        // Must be set before benchLines creates its database.
        qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
        for (int lines : std::as_const(lineCounts)) {
            out << backend << ", ";
            if (const std::optional<double> ratio = benchLines(lines))
                ratios << Bench::ratioLine(QStringLiteral("save"), backend, lines, *ratio, Aim);
        }
    }
    for (const QString &line : std::as_const(ratios))
        out << line << Qt::endl;
    return 0;
}
