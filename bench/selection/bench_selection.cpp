// The flat selection dialog over products: opening it on a list of rows
// (connection, configuration, the master-data factory behind "新增", the
// read-only open of the stored statement, the grid) and a search, each against the raw database work of the same
// statement (prepared once, rows streamed, every value read); then a scroll
// through the whole grid. Each figure is the median of paired rounds (the
// raw side, on a connection of its own, first every other round); both
// sides must read the same rows. SQLite always, PostgreSQL with
// VELMORA_TEST_PG, each row count in a process of its own. Arguments: row
// counts (default 100000). Run with QT_QPA_PLATFORM=offscreen. The last
// lines read
//     ratio <figure> <backend> <rows> <value> <aim>

#include <bench/BenchSupport.h>
#include <bench/ListBench.h>
#include <bench/RawFetch.h>

#include <selection/pickwell/Pickwell.h>

#include <platform/connection/SqlConnection.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

namespace {

using Bench::ms;

constexpr int Batch = 500;
constexpr int Rounds = 5;
// The dialog reads every row of its statement, as the list windows do when
// they are read to the end: the same aim as theirs, with room for the
// dialog's own connection and configuration reads.
constexpr double OpenAim = 1.2;
constexpr double SearchAim = 1.2;

QTextStream out(stdout);

const QString baseSql = QStringLiteral("select b_id, b_name, b_spec, b_unit, b_price, b_cateid from t_product where 1=1");

void fill(Vel::SqlConnection &c, int rows)
{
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

// One run of the dialog, opened on every row and answered at once.
struct DialogRun
{
    double open = 0;   // until the modal loop would start, every row read
    double search = 0; // from Enter until the found rows are read
    double scroll = 0;
    int listed = 0;
    int found = 0;
    bool offersNew = false;
};

DialogRun runDialog(bool search)
{
    DialogRun r;
    QElapsedTimer timer;
    Vel::DialogService::queueDialog([&](QDialog *dialog) {
        r.open = timer.nsecsElapsed() / 1e6;
        auto *view = dialog->findChild<QTableView *>(QStringLiteral("vgrid"));
        r.listed = view->model()->rowCount();
        r.offersNew = dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->isEnabled();
        if (!search) {
            dialog->reject();
            return;
        }
        dialog->resize(900, 600);
        r.scroll = ms([&] {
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
        r.search = ms([&] { QTest::keyClick(what, Qt::Key_Enter); }); // runs the pending search at once
        r.found = view->model()->rowCount();
        dialog->reject();
    });
    Vel::TreeList grid;
    timer.start();
    // Opened for the products' module, as a contract line opens it: "新增"
    // is offered, so the dialog prepares the master-data factory too.
    SelectDataParamToGrid(QStringLiteral("b_materiel"), &grid, QStringLiteral("bench"), QString(),
                          QStringLiteral("请选择商品"), {});
    return r;
}

void measure(QMdiArea &, const QString &backend, int rows)
{
    Vel::DialogService::setScripted(true);

    // The raw side: a connection of its own, each statement prepared once.
    Vel::SqlConnection raw;
    raw.setConnectionString(qEnvironmentVariable("VELMORA_DB"));
    raw.open();
    RawFetch rawOpen(raw, baseSql + QStringLiteral("\norder by b_id"));
    RawFetch rawSearch(raw, baseSql + QStringLiteral("\n and LOWER(CAST(b_name AS text)) like LOWER(?) escape '!'"
                                                     "\norder by b_id"));
    const QString pattern = QStringLiteral("%cup 1%");
    const int matches = rawSearch.run(pattern);
    if (matches == 0)
        qFatal("the search finds nothing");

    QList<double> scrolls;
    const Bench::Pair open = Bench::pairedMedianMs(
        Rounds,
        [&] {
            const DialogRun r = runDialog(false);
            if (r.listed != rows)
                qFatal("the dialog lists %d rows of %d", r.listed, rows);
            if (!r.offersNew)
                qFatal("the dialog does not offer 新增");
            return r.open;
        },
        [&] {
            return ms([&] {
                if (const int read = rawOpen.run(); read != rows)
                    qFatal("the raw fetch reads %d rows of %d", read, rows);
            });
        });
    const Bench::Pair search = Bench::pairedMedianMs(
        Rounds,
        [&] {
            const DialogRun r = runDialog(true);
            if (r.found != matches)
                qFatal("the search finds %d rows, the raw statement %d", r.found, matches);
            scrolls << r.scroll;
            return r.search;
        },
        [&] {
            return ms([&] {
                if (const int read = rawSearch.run(pattern); read != matches)
                    qFatal("the raw search reads %d rows of %d", read, matches);
            });
        });

    out << QStringLiteral("%1, %2 products, medians of %3 paired rounds:").arg(backend).arg(rows).arg(Rounds) << Qt::endl;
    out << QStringLiteral("  open (connect, configuration, list): %1 ms, raw fetch %2 ms")
               .arg(open.first, 0, 'f', 1).arg(open.second, 0, 'f', 1) << Qt::endl;
    out << QStringLiteral("  search (%3 rows): %1 ms, raw fetch %2 ms").arg(search.first, 0, 'f', 1)
               .arg(search.second, 0, 'f', 1).arg(matches) << Qt::endl;
    out << QStringLiteral("  scroll through the grid in 20 steps: %1 ms").arg(Bench::median(scrolls), 0, 'f', 1)
        << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("selection-open"), backend, rows, open.ratio(), OpenAim) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("selection-search"), backend, rows, search.ratio(), SearchAim) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return ListBench{{100000}, fill, measure}.exec();
}
