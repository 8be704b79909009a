// The customer list, or with VELMORA_BENCH_LIST=products the product list
// (each product with a small picture the list must not read), on categories
// of the given numbers of rows (default 10000 100000 1000000 customers,
// 10000 100000 products), against the raw database work: a statement
// prepared once whose rows are streamed. Figures:
//   first-rows  a category click until its first rows are painted, over
//               fetching the first page raw;
//   open        opening the window on the category and reading every row
//               through the list, over fetching every row raw;
//   search      a quick search that finds every row, read through the
//               list, over the same search fetched raw;
//   memory      what the list holds for its rows once every row was
//               scrolled, beyond the window showing its first page (SQLite's
//               page cache left out), over those rows' text (UTF-8) in the
//               shown columns.
// Each figure is the median of paired rounds (the raw side, on a connection
// of its own, first every other round); both sides must read the same rows.
// SQLite always, PostgreSQL when VELMORA_TEST_PG names a server; each run in
// a process of its own. Ends with "ratio <figure> <backend> <rows> <value>
// <aim> <list>" lines. Run with QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>
#include <bench/ListBench.h>
#include <bench/RawFetch.h>

#include <views/listvane/Listvane.h>

#include <platform/connection/SqlConnection.h>
#include <platform/lists/PagedListModel.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>

#include <malloc.h>
#include <sqlite3.h>

namespace {

using Bench::ms;

constexpr int Batch = 500;
constexpr int Rounds = 5;

QTextStream out(stdout);

// A master-data list: its tables, its window, the search that finds every
// row, and how one row of it is made.
struct ListKind
{
    QString name;
    QString table;
    QString categories;
    QString caption;
    QString searchCaption; // the quick-search field's caption
    QString columns;       // those an inserted row fills
    QString row;           // one row's values, "?" where bind() fills in
    void (*bind)(QSqlQuery &insert, int n, const QString &category);
    QList<int> defaultRows;
};

const QByteArray &productPicture()
{
    static const QByteArray bytes = [] {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 60, 40));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 60);
        return jpeg;
    }();
    return bytes;
}

const ListKind customers{
    QStringLiteral("customers"), QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"),
    QStringLiteral("客户资料一览表"), QStringLiteral("客户名称"),
    QStringLiteral("b_id, b_name, b_cateid, b_phone, b_country, b_city, b_address, b_creditamount, b_memo"),
    QStringLiteral("(?, ?, ?, ?, '中国', '宁波', ?, 1000.5, '备注')"),
    [](QSqlQuery &insert, int n, const QString &category) {
        insert.addBindValue(QStringLiteral("KH%1").arg(n, 7, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("客户公司 Trading %1 有限公司").arg(n));
        insert.addBindValue(category);
        insert.addBindValue(QStringLiteral("0574-%1").arg(87000000 + n));
        insert.addBindValue(QStringLiteral("浙江省宁波市江东区中山东路 %1 号").arg(n % 900));
    },
    {10000, 100000, 1000000}};

const ListKind products{
    QStringLiteral("products"), QStringLiteral("b_materiel"), QStringLiteral("b_materiel_bmfl"),
    QStringLiteral("商品资料一览表"), QStringLiteral("简称"),
    QStringLiteral("b_id, b_name, b_cateid, b_ggxh, b_unit_s, b_price, b_cgprice, b_des_e, b_mainsupplyid,"
                   " b_mainsupplyname, b_qtypercarton, b_image"),
    QStringLiteral("(?, ?, ?, ?, '件', 5.95, 30.74, ?, 'GYS00001', '绍兴华纺针织有限公司', 24, ?)"),
    [](QSqlQuery &insert, int n, const QString &category) {
        insert.addBindValue(QStringLiteral("CP%1").arg(n, 7, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("纯棉T恤 Trading %1").arg(n));
        insert.addBindValue(category);
        insert.addBindValue(QStringLiteral("TS-%1").arg(n));
        insert.addBindValue(QStringLiteral("Cotton T-shirt, red, model TS-%1").arg(n));
        insert.addBindValue(productPicture());
    },
    {10000, 100000}};

const ListKind &kind()
{
    return qEnvironmentVariable("VELMORA_BENCH_LIST") == products.name ? products : customers;
}

// Rows in category B1; a few in B2 so the category is not the whole table.
void fill(Vel::SqlConnection &c, int rows)
{
    const ListKind &k = kind();
    Bench::run(c, QStringLiteral("insert into %1 (b_id, mc_a, bm_b, mc_b, js) values ('B1', '测试', 'B1', '测试', 1)")
                      .arg(k.categories));
    Bench::run(c, QStringLiteral("insert into %1 (b_id, mc_a, bm_b, mc_b, js) values ('B2', '其他', 'B2', '其他', 1)")
                      .arg(k.categories));
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into %1 (%2) values %3").arg(k.table, k.columns, QStringList(Batch, k.row).join(u',')));
    c.beginTransaction();
    const int total = rows + rows / 10;
    for (int start = 0; start < total; start += Batch) {
        for (int n = start; n < start + Batch; ++n)
            k.bind(insert, n, n % 11 == 10 || n >= total ? QStringLiteral("B2") : QStringLiteral("B1"));
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    Bench::run(c, QStringLiteral("create index ix_bench_list_cate on %1 (b_cateid, b_id)").arg(k.table));
    Bench::run(c, c.dialect() == Vel::SqlDialect::PostgreSQL ? QStringLiteral("vacuum analyze %1").arg(k.table)
                                                             : QStringLiteral("analyze"));
}

// The heap in use, less SQLite's own (its page cache fills as a first read
// goes through the table, whatever reads it, up to a fixed size).
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd - std::size_t(sqlite3_memory_used());
}

// A list window opened on category B1 with its first rows painted: a click
// on the other category first, so that the timed click is one on an open
// window.
struct Opened
{
    QWidget *window = nullptr;
    Vel::PagedListModel *model = nullptr;
    double created = 0;   // the window alone
    double firstRows = 0; // the click until the first rows are painted
};

Opened openList(QMdiArea &area)
{
    ListBench::closeAll(area);
    Opened o;
    QTreeWidget *tree = nullptr;
    QTableView *grid = nullptr;
    o.created = ms([&] {
        ShowViewFrm(qApp, kind().table, kind().categories, kind().caption);
        o.window = area.subWindowList().last()->widget();
        tree = o.window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        grid = o.window->findChild<QTableView *>(QStringLiteral("vgrid"));
        o.model = qobject_cast<Vel::PagedListModel *>(grid->model());
    });
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    QApplication::processEvents();
    o.firstRows = ms([&] {
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        grid->viewport()->grab(); // paints the visible rows
    });
    return o;
}

// The fields of the table that the list shows, as the raw statements name them.
QString shownFields(const Opened &o)
{
    Vel::SqlConnection &c = *o.window->findChild<Vel::SqlConnection *>(QStringLiteral("ADOConnection"));
    QStringList fields;
    const QList<Vel::ColumnInfo> catalogue = c.tableColumns(kind().table);
    for (const Vel::PagedListModel::Column &column : o.model->pagedColumns()) {
        for (const Vel::ColumnInfo &info : catalogue) {
            if (info.name.compare(column.field, Qt::CaseInsensitive) == 0 && !fields.contains(info.name))
                fields << info.name;
        }
    }
    return fields.join(u',');
}

void measure(QMdiArea &area, const QString &backend, int rows)
{
    // An untimed first open: the list's columns, and what it holds per row,
    // from its first page to every row read.
    Opened first = openList(area);
    malloc_trim(0);
    const std::size_t heapBefore = heapInUse();
    ListBench::readAll(first.model);
    double memory = double(heapInUse() - heapBefore);
    const QString select = QStringLiteral("select %1 from %2 where ").arg(shownFields(first), kind().table);
    ListBench::closeAll(area);

    // The raw side: a connection of its own, each statement prepared once.
    Vel::SqlConnection raw;
    raw.setConnectionString(qEnvironmentVariable("VELMORA_DB"));
    raw.open();
    RawFetch firstPage(raw, select + QStringLiteral("b_cateid=? order by b_id limit %1").arg(Vel::PagedListModel::PageRows));
    RawFetch whole(raw, select + QStringLiteral("b_cateid=? order by b_id"));
    RawFetch search(raw, select + QStringLiteral("b_name like ? order by b_id"));
    const QString category = QStringLiteral("B1");
    memory /= double(whole.textBytes(category) - firstPage.textBytes(category));

    Bench::Pairs firstRows, open, searched;
    double window = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        Opened o;
        double opened = 0, found = 0, firstRaw = 0, openRaw = 0, searchRaw = 0;
        int listed = 0, foundRows = 0, listedRaw = 0, foundRaw = 0;
        Bench::inTurn(
            round,
            [&] {
                o = openList(area);
                opened = o.created + o.firstRows + ms([&] { ListBench::readAll(o.model); });
                listed = o.model->rowCount();
                // A search that every row of the table matches, read to the end.
                o.window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(kind().searchCaption);
                found = ms([&] {
                    ListBench::search(o.window, QStringLiteral("trading"));
                    ListBench::readAll(o.model);
                });
                foundRows = o.model->rowCount();
            },
            [&] {
                firstRaw = ms([&] { firstPage.run(category); });
                openRaw = ms([&] { listedRaw = whole.run(category); });
                searchRaw = ms([&] { foundRaw = search.run(QStringLiteral("%trading%")); });
            });
        if (listed != rows || listedRaw != rows)
            qFatal("the list shows %d rows, the raw fetch reads %d of %d", listed, listedRaw, rows);
        if (foundRows != foundRaw || foundRows < rows)
            qFatal("the search finds %d rows, the raw search %d", foundRows, foundRaw);
        window = std::min(window, o.created);
        firstRows.add(o.firstRows, firstRaw);
        open.add(opened, openRaw);
        searched.add(found, searchRaw);
    }

    const Bench::Pair f = firstRows.pair(), o = open.pair(), s = searched.pair();
    out << kind().name << u' ' << QStringLiteral("%1 %2 rows, medians of %10 paired rounds: first rows %3 ms (raw %4), "
                          "open and read all %5 ms (raw %6; the window alone %9), search and read all %7 ms (raw %8)")
               .arg(backend).arg(rows).arg(f.first, 0, 'f', 2).arg(f.second, 0, 'f', 2).arg(o.first, 0, 'f', 1)
               .arg(o.second, 0, 'f', 1).arg(s.first, 0, 'f', 1).arg(s.second, 0, 'f', 1)
               .arg(window, 0, 'f', 1).arg(Rounds)
        << Qt::endl;
    const auto ratio = [&](const char *figure, double value, double aim) {
        return Bench::ratioLine(QLatin1String(figure), backend, rows, value, aim, kind().name);
    };
    out << ratio("first-rows", f.ratio(), 2) << Qt::endl;
    out << ratio("open", o.ratio(), 1.1) << Qt::endl;
    out << ratio("search", s.ratio(), 1.1) << Qt::endl;
    out << ratio("memory", memory, 1.5) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return ListBench{kind().defaultRows, fill, measure}.exec();
}
