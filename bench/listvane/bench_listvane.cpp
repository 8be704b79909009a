// The customer list on categories of the given numbers of rows (default
// 10000 100000 1000000), against the raw database work: a statement
// prepared once whose rows are streamed. Figures:
//   first-rows  a category click until its first rows are painted, over
//               fetching the first page raw;
//   open        opening the window on the category and reading every row
//               through the list, over fetching every row raw;
//   search      a quick search that finds every row, read through the
//               list, over the same search fetched raw;
//   memory      what the list holds for its rows once every row was
//               scrolled, beyond the window showing its first page, over
//               those rows' text (UTF-8) in the shown columns.
// SQLite always, PostgreSQL when VELMORA_TEST_PG names a server; each run in
// a process of its own. Ends with "ratio <figure> <backend> <rows> <value>
// <aim>" lines. Run with QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>
#include <bench/ListBench.h>
#include <bench/RawFetch.h>

#include <views/listvane/Listvane.h>

#include <platform/PagedListModel.h>
#include <platform/SqlConnection.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>

#include <malloc.h>

namespace {

using Bench::ms;

constexpr int Batch = 500;
constexpr int Rounds = 3;

QTextStream out(stdout);

// Rows in category B1; a few in B2 so the category is not the whole table.
void fill(Vel::SqlConnection &c, int rows)
{
    Bench::run(c, QStringLiteral("insert into b_customer_bmfl (b_id, mc_a, bm_b, mc_b, js) values ('B1', '测试', 'B1', '测试', 1)"));
    Bench::run(c, QStringLiteral("insert into b_customer_bmfl (b_id, mc_a, bm_b, mc_b, js) values ('B2', '其他', 'B2', '其他', 1)"));
    QStringList values;
    for (int i = 0; i < Batch; ++i)
        values << QStringLiteral("(?, ?, ?, ?, '中国', '宁波', ?, 1000.5, '备注')");
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into b_customer (b_id, b_name, b_cateid, b_phone, b_country, b_city,"
                                  " b_address, b_creditamount, b_memo) values ")
                   + values.join(u','));
    c.beginTransaction();
    const int total = rows + rows / 10;
    for (int start = 0; start < total; start += Batch) {
        for (int n = start; n < start + Batch; ++n) {
            insert.addBindValue(QStringLiteral("KH%1").arg(n, 7, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("客户公司 Trading %1 有限公司").arg(n));
            insert.addBindValue(n % 11 == 10 || n >= total ? QStringLiteral("B2") : QStringLiteral("B1"));
            insert.addBindValue(QStringLiteral("0574-%1").arg(87000000 + n));
            insert.addBindValue(QStringLiteral("浙江省宁波市江东区中山东路 %1 号").arg(n % 900));
        }
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    Bench::run(c, QStringLiteral("create index ix_bench_customer_cate on b_customer (b_cateid, b_id)"));
    Bench::run(c, c.dialect() == Vel::SqlDialect::PostgreSQL ? QStringLiteral("vacuum analyze b_customer")
                                                             : QStringLiteral("analyze"));
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Figures
{
    double firstRows = 1e9, firstRaw = 1e9, window = 1e9, open = 1e9, openRaw = 1e9, search = 1e9, searchRaw = 1e9;
    double memory = 0;
};

void measureRound(QMdiArea &area, int rows, Figures &f, bool first)
{
    ListBench::closeAll(area);
    QWidget *window = nullptr;
    QTreeWidget *tree = nullptr;
    QTableView *grid = nullptr;
    Vel::PagedListModel *model = nullptr;
    const double created = ms([&] {
        ShowViewFrm(qApp, QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"), QStringLiteral("客户资料一览表"));
        window = area.subWindowList().last()->widget();
        tree = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        grid = window->findChild<QTableView *>(QStringLiteral("vgrid"));
        model = qobject_cast<Vel::PagedListModel *>(grid->model());
    });
    // A click on the other category first, so that the measured click is
    // one on an open window.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    QApplication::processEvents();
    const double firstRows = ms([&] {
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        grid->viewport()->grab(); // paints the visible rows
    });
    // What the list holds per row: from its first page to every row read.
    malloc_trim(0);
    const std::size_t heapBefore = heapInUse();
    const double opened = created + firstRows + ms([&] { ListBench::readAll(model); });
    if (model->rowCount() != rows)
        qFatal("the list shows %d rows", model->rowCount());
    if (first)
        f.memory = double(heapInUse() - heapBefore);

    Vel::SqlConnection &c = *window->findChild<Vel::SqlConnection *>(QStringLiteral("ADOConnection"));
    QStringList fields;
    const QList<Vel::ColumnInfo> catalogue = c.tableColumns(QStringLiteral("b_customer"));
    for (const Vel::PagedListModel::Column &column : model->pagedColumns()) {
        for (const Vel::ColumnInfo &info : catalogue) {
            if (info.name.compare(column.field, Qt::CaseInsensitive) == 0 && !fields.contains(info.name))
                fields << info.name;
        }
    }
    const QString select = QStringLiteral("select %1 from b_customer where ").arg(fields.join(u','));
    RawFetch firstPage(c, select + QStringLiteral("b_cateid=? order by b_id limit %1").arg(Vel::PagedListModel::PageRows));
    RawFetch whole(c, select + QStringLiteral("b_cateid=? order by b_id"));
    f.firstRows = std::min(f.firstRows, firstRows);
    f.firstRaw = std::min(f.firstRaw, ms([&] { firstPage.run(QStringLiteral("B1")); }));
    f.open = std::min(f.open, opened);
    f.window = std::min(f.window, created);
    f.openRaw = std::min(f.openRaw, ms([&] { whole.run(QStringLiteral("B1")); }));
    if (first)
        f.memory /= double(whole.textBytes(QStringLiteral("B1")) - firstPage.textBytes(QStringLiteral("B1")));

    // A search that every row of the table matches, read to the end.
    window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("客户名称"));
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    const double search = ms([&] {
        edit->setText(QStringLiteral("trading"));
        ListBench::readAll(model);
    });
    const int found = model->rowCount();
    f.search = std::min(f.search, search);
    f.searchRaw = std::min(f.searchRaw, ms([&] {
        RawFetch all(c, select + QStringLiteral("b_name like ? order by b_id"));
        all.run(QStringLiteral("%trading%"));
    }));
    if (found < rows)
        qFatal("the search finds %d rows", found);
}

void measure(QMdiArea &area, const QString &backend, int rows)
{
    Figures f;
    for (int round = 0; round < Rounds; ++round)
        measureRound(area, rows, f, round == 0);

    out << QStringLiteral("%1 %2 rows: first rows %3 ms (raw %4), open and read all %5 ms (raw %6; "
                          "the window alone %9), search and read all %7 ms (raw %8)")
               .arg(backend).arg(rows).arg(f.firstRows, 0, 'f', 2).arg(f.firstRaw, 0, 'f', 2).arg(f.open, 0, 'f', 1)
               .arg(f.openRaw, 0, 'f', 1).arg(f.search, 0, 'f', 1).arg(f.searchRaw, 0, 'f', 1)
               .arg(f.window, 0, 'f', 1)
        << Qt::endl;
    out << ListBench::ratio("first-rows", backend, rows, f.firstRows / f.firstRaw, 2) << Qt::endl;
    out << ListBench::ratio("open", backend, rows, f.open / f.openRaw, 1.1) << Qt::endl;
    out << ListBench::ratio("search", backend, rows, f.search / f.searchRaw, 1.1) << Qt::endl;
    out << ListBench::ratio("memory", backend, rows, f.memory, 1.5) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return ListBench{{10000, 100000, 1000000}, fill, measure}.exec();
}
