// The flat selection dialog over products: opening it on a list of rows
// (connection, configuration, the read-only open of the stored statement,
// the grid) and a search, each against the raw database work of the same
// statement (prepared once, rows streamed, every value read); then a scroll
// through the whole grid. SQLite always, PostgreSQL with VELMORA_TEST_PG,
// each in a process of its own. Arguments: the row count (default 100000).
// Run with QT_QPA_PLATFORM=offscreen. The last lines read
//     ratio <figure> <backend> <rows> <value> <aim>

#include <bench/BenchSupport.h>
#include <bench/RawFetch.h>

#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <selection/pickwell/Pickwell.h>

#include <platform/DialogService.h>
#include <platform/SqlConnection.h>
#include <platform/TreeList.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTextStream>

#include <algorithm>

namespace {

using Bench::ms;

constexpr int Batch = 500;
constexpr int Rounds = 3;

QTextStream out(stdout);

const QString baseSql = QStringLiteral("select b_id, b_name, b_spec, b_unit, b_price, b_cateid from t_product where 1=1");

void fill(const TestDatabase &db, int rows)
{
    Vel::SqlConnection c;
    c.setConnectionString(db.connectionString());
    c.open();
    const bool pg = c.dialect() == Vel::SqlDialect::PostgreSQL;
    const QString text = pg ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
    Bench::run(c, QStringLiteral("create table t_product (b_id %1 primary key, b_name %1, b_spec %1, b_unit %1,"
                           " b_price numeric, b_cateid %1)").arg(text));
    Bench::run(c, QStringLiteral("insert into s_selectsql (selectid, selectsql, orderfield) values ('bench', '%1', 'b_id')")
                .arg(baseSql));
    const QStringList columns{QStringLiteral("b_id|货号|80"), QStringLiteral("b_name|品名|200"),
                              QStringLiteral("b_spec|规格|120"), QStringLiteral("b_unit|单位|50"),
                              QStringLiteral("b_price|单价|70")};
    for (int i = 0; i < columns.size(); ++i) {
        const QStringList column = columns.at(i).split(u'|');
        Bench::run(c, QStringLiteral("insert into s_selectcolumnlib (selectid, col_field, col_caption, col_width,"
                                     " col_visible, col_position) values ('bench', '%1', '%2', %3, -1, %4)")
                          .arg(column.at(0), column.at(1), column.at(2))
                          .arg(10 + i));
    }
    QStringList values;
    for (int i = 0; i < Batch; ++i)
        values << QStringLiteral("(?, ?, ?, 'PCS', ?, '01')");
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into t_product (b_id, b_name, b_spec, b_unit, b_price, b_cateid) values ")
                   + values.join(u','));
    c.beginTransaction();
    for (int start = 0; start < rows; start += Batch) {
        for (int n = start; n < start + Batch; ++n) {
            insert.addBindValue(QStringLiteral("WL%1").arg(n, 7, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("不锈钢保温杯 Thermos Cup %1").arg(n));
            insert.addBindValue(QStringLiteral("%1ml 24只/箱").arg(300 + n % 500));
            insert.addBindValue(12.5 + n % 100);
        }
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    Bench::run(c, pg ? QStringLiteral("analyze t_product") : QStringLiteral("analyze"));
}

struct Times
{
    double open = 1e9, openRaw = 1e9, search = 1e9, searchRaw = 1e9, scroll = 1e9;
};

void bench(const char *backend, int rows)
{
    qputenv("VELMORA_TEST_BACKEND", backend);
    const std::unique_ptr<TestDatabase> db = TestDatabase::create();
    if (!db) {
        out << backend << ": " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    fill(*db, rows);
    Vel::DialogService::setScripted(true);

    Vel::SqlConnection raw;
    raw.setConnectionString(db->connectionString());
    raw.open();
    RawFetch rawOpen(raw, baseSql + QStringLiteral("\norder by b_id"));
    RawFetch rawSearch(raw, baseSql + QStringLiteral("\n and LOWER(CAST(b_name AS text)) like LOWER(?)\norder by b_id"));

    Times t;
    Vel::TreeList grid;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        double open = 0;
        double search = 0;
        double scroll = 0;
        int listed = 0;
        int found = 0;
        Vel::DialogService::queueDialog([&](QDialog *dialog) {
            open = timer.nsecsElapsed() / 1e6;
            auto *view = dialog->findChild<QTableView *>(QStringLiteral("vgrid"));
            listed = view->model()->rowCount();
            dialog->resize(900, 600);
            scroll = ms([&] {
                QScrollBar *bar = view->verticalScrollBar();
                for (int step = 0; step < 20; ++step) {
                    bar->setValue(bar->maximum() * step / 19);
                    const QPixmap shown = view->viewport()->grab();
                    Q_UNUSED(shown);
                }
            });
            dialog->findChild<QComboBox *>(QStringLiteral("whatfield"))->setCurrentText(QStringLiteral("品名"));
            auto *what = dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue"));
            what->setText(QStringLiteral("cup 1"));
            search = ms([&] { QTest::keyClick(what, Qt::Key_Enter); }); // runs the pending search at once
            found = view->model()->rowCount();
            dialog->reject();
        });
        timer.start();
        SelectDataParamToGrid(QString(), &grid, QStringLiteral("bench"), QString(), QStringLiteral("请选择商品"), {});
        if (listed != rows)
            qFatal("the dialog lists %d rows", listed);
        t.open = std::min(t.open, open);
        t.search = std::min(t.search, search);
        t.scroll = std::min(t.scroll, scroll);
        t.openRaw = std::min(t.openRaw, ms([&] { rawOpen.run(); }));
        int rawFound = 0;
        t.searchRaw = std::min(t.searchRaw, ms([&] { rawFound = rawSearch.run(QStringLiteral("%cup 1%")); }));
        if (rawFound != found)
            qFatal("the search finds %d rows, the raw statement %d", found, rawFound);
    }

    out << backend << ", " << rows << " products (best of " << Rounds << "):" << Qt::endl;
    out << QStringLiteral("  open (connect, configuration, list): %1 ms, raw fetch %2 ms")
               .arg(t.open, 0, 'f', 1).arg(t.openRaw, 0, 'f', 1) << Qt::endl;
    out << QStringLiteral("  search: %1 ms, raw fetch %2 ms").arg(t.search, 0, 'f', 1).arg(t.searchRaw, 0, 'f', 1)
        << Qt::endl;
    out << QStringLiteral("  scroll through the grid in 20 steps: %1 ms").arg(t.scroll, 0, 'f', 1) << Qt::endl;
    out << QStringLiteral("ratio selection-open %1 %2 %3 -").arg(QLatin1String(backend)).arg(rows).arg(t.open / t.openRaw, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("ratio selection-search %1 %2 %3 -").arg(QLatin1String(backend)).arg(rows).arg(t.search / t.searchRaw, 0, 'f', 2)
        << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2) {
        TestIsolation isolation;
        bench(qPrintable(args.at(1)), args.at(2).toInt());
        return 0;
    }
    const QString rows = args.size() > 1 ? args.at(1) : QStringLiteral("100000");
    for (const QString &backend : Bench::backends())
        Bench::runChild({backend, rows});
    return 0;
}
