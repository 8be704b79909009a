// A document save through the record object (validation, master row, detail
// rows, log row, one transaction, broadcast) against the same inserts done
// directly in one transaction, on SQLite and (with VELMORA_TEST_PG) on
// PostgreSQL.

#include <bench/BenchSupport.h>
#include <tests/support/TestDatabase.h>

#include <framework/TDMObj.h>
#include <framework/TRecordObject.h>

#include <platform/DialogService.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>
#include <platform/TreeList.h>

#include <QApplication>
#include <QLineEdit>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

using Bench::medianMs;
using Bench::run;

constexpr int Lines = 30;
constexpr int Saves = 41;

QTextStream out(stdout);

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

// The statements a save runs, bound and executed directly.
void saveDirectly(Vel::SqlConnection &c, const QString &id)
{
    Vel::SqlQuery master(&c);
    master.setSql(QStringLiteral("insert into bench_bill (b_id, b_name, b_memo) values (:b_id, :b_name, :b_memo)"));
    Vel::SqlQuery line(&c);
    line.setSql(QStringLiteral("insert into bench_billsub (Father, serial_number, mx_name, mx_qty, mx_price) "
                               "values (:Father, :serial_number, :mx_name, :mx_qty, :mx_price)"));
    Vel::SqlQuery log(&c);
    log.setSql(QStringLiteral("insert into s_Log (OpDate, UserID, OpType, OpTable, RecordID) "
                              "values (:OpDate, :UserID, :OpType, :OpTable, :RecordID)"));
    c.beginTransaction();
    master.param(0).setString(id);
    master.param(1).setString(QStringLiteral("客户"));
    master.param(2).setString(QString());
    master.execSql();
    for (int i = 1; i <= Lines; ++i) {
        line.param(0).setString(id);
        line.param(1).setFloat(i);
        line.param(2).setString(QStringLiteral("商品%1").arg(i));
        line.param(3).setFloat(i * 2);
        line.param(4).setFloat(9.5);
        line.execSql();
    }
    log.param(0).setDateTime(QDateTime::currentDateTime());
    for (int i = 1; i < 5; ++i)
        log.param(i).setString(id);
    log.execSql();
    c.commit();
}

void benchBackend(const char *backend)
{
    qputenv("VELMORA_TEST_BACKEND", backend);
    const auto db = TestDatabase::create();
    if (!db) {
        out << backend << ": skipped, " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    createTables(*dm->ADOConnection);

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    for (const char *name : {"b_id", "b_name", "b_memo"}) {
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(QLatin1String(name));
        layout->addWidget(edit);
    }
    auto *grid = new Vel::TreeList(&form);
    grid->setColumnSpecs({u"Father||hidden"_qs, u"serial_number|项号"_qs, u"mx_name|品名"_qs, u"mx_qty|数量"_qs,
                          u"mx_price|单价"_qs});
    layout->addWidget(grid);
    for (int i = 1; i <= Lines; ++i)
        grid->appendRow({QString(), QString::number(i), QStringLiteral("商品%1").arg(i), QString::number(i * 2),
                         QStringLiteral("9.5")});
    form.findChild<QLineEdit *>(QStringLiteral("b_name"))->setText(QStringLiteral("客户"));
    BenchRecord record(grid);
    record.AttachForm(&form);

    auto *key = form.findChild<QLineEdit *>(QStringLiteral("b_id"));
    const double viaRecord = medianMs(Saves, [&](int i) {
        key->setText(QStringLiteral("R%1").arg(i));
        if (!record.SaveNewRecord())
            qFatal("save refused");
    });
    Vel::DialogService::takeShown();
    const double direct = medianMs(Saves, [&](int i) { saveDirectly(*dm->ADOConnection, QStringLiteral("D%1").arg(i)); });

    out << backend
        << QStringLiteral(": document of %1 lines saved through the record object %2 ms, directly %3 ms, ratio %4")
               .arg(Lines)
               .arg(viaRecord, 0, 'f', 2)
               .arg(direct, 0, 'f', 2)
               .arg(viaRecord / direct, 0, 'f', 1)
        << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Vel::DialogService::setScripted(true);
    benchBackend("sqlite");
    benchBackend("postgres");
    return 0;
}
