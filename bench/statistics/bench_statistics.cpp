// "外销商品统计" over 1,000,000 contract lines (10,000 contracts of 100
// lines; argument: another line count), grouped by customer and by
// contract with a date filter that keeps about half the lines at every
// size. Figure:
//   result   "查询" in the statistics window until the grid shows the
//            grouped rows, over the same statement run raw (prepared once
//            through sqlite3 or libpq, rows streamed, every value read);
//            both must find the same, non-zero number of groups, and the
//            window's footer the SQL sum of the filtered lines.
// Then 100,000 result rows (the statistic by contract over 100,000
// one-line contracts) grouped in the grid by the customer's name:
//   regroup  grouping the rows in the grid (regrouped, laid out, expanded,
//            painted), over a std::stable_sort of the same rows' keys in a
//            vector, compared without regard to case as the grid groups
//            (both must find as many groups);
//   memory   the heap the grouped grid holds per row, over what the
//            ungrouped grid holds.
// SQLite always, PostgreSQL when VELMORA_TEST_PG names a server, each in a
// process of its own. Ends with "ratio <figure> <backend> <rows> <value>
// <aim> [name]" lines. Run with QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>
#include <bench/RawFetch.h>

#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/tallyhouse/StatisticsQuery.h>
#include <reports/tallyhouse/Ttjviewfrm.h>

#include <platform/connection/SqlConnection.h>
#include <platform/grouping/GroupingModel.h>
#include <platform/grouping/GroupingView.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextStream>

#include <malloc.h>

#include <vector>

namespace {

constexpr int Rounds = 3;
constexpr int GroupRounds = 5;
constexpr int LinesPerContract = 100;
constexpr int ResultRows = 100000;
const QString dateCaption = QStringLiteral("签约日期");
const QString fromDate = QStringLiteral("2026-07-02");

QTextStream out(stdout);

// Contracts spread over the days of 2026 at every count (97 steps through
// the year's 364 days meet each once), for 200 customers; lines of 500
// products, linesPerContract to a contract.
void fill(Vel::SqlConnection &c, int lines, int linesPerContract)
{
    const bool pg = c.dialect() == Vel::SqlDialect::PostgreSQL;
    const auto numbers = [pg](int count) {
        return pg ? QStringLiteral("generate_series(0, %1) as n(i)").arg(count - 1)
                  : QStringLiteral("(with recursive s(i) as (select 0 union all select i + 1 from s where i < %1)"
                                   " select i from s) n")
                        .arg(count - 1);
    };
    const QString day = pg ? QStringLiteral("date '2026-01-01' + (i * 97 % 364)")
                           : QStringLiteral("date('2026-01-01', '+' || (i * 97 % 364) || ' days')");
    c.beginTransaction();
    Bench::run(c, QStringLiteral("insert into WX_SalesConfirm (B_ID, CustomerID, CustomerName, SignatureDate, Operator,"
                                 " MoneyStyle) select 'HT' || cast(i as text), 'K' || cast(i % 200 as text),"
                                 " '客户' || cast(i % 200 as text), %1, 'op' || cast(i % 9 as text), 'USD' from %2")
                      .arg(day, numbers(lines / linesPerContract)));
    Bench::run(c, QStringLiteral("insert into WX_SalesConfirmSub (father, serial_number, mx_wlid, mx_b_name, mx_b_unit_s,"
                                 " mx_productqty, mx_price, mx_amount, mx_cartons) select 'HT' || cast(i / %1 as text),"
                                 " i % %1, 'P' || cast(i % 500 as text), '商品', 'PCS', i % 50 + 1, 2.5,"
                                 " (i % 50 + 1) * 2.5, i % 7 from %2")
                      .arg(linesPerContract)
                      .arg(numbers(lines)));
    c.commit();
    Bench::run(c, pg ? QStringLiteral("vacuum analyze") : QStringLiteral("analyze"));
}

// The heap in use, less SQLite's own (its page cache fills as a first read
// goes through the table, whatever reads it, up to a fixed size).
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd - std::size_t(sqlite3_memory_used());
}

// Answers the condition dialog: the grouping and the date filter, if any.
void answerConditions(const QString &group, bool dateFilter = true)
{
    Vel::DialogService::queueDialog([group, dateFilter](QDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("groupobj"))->setCurrentText(group);
        auto *filters = dialog->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
        for (int row = 0; row < filters->rowCount() && dateFilter; ++row) {
            if (filters->cell(row, 0) == dateCaption) {
                filters->setCell(row, 1, QStringLiteral(">="));
                filters->setCell(row, 2, fromDate);
            }
        }
        dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
}

// A new database of the backend filled with the lines, current for the
// windows, with its dialogs answered by the benchmark; null (said why) when
// there is none.
std::unique_ptr<TestDatabase> database(const QString &backend, int lines, int linesPerContract)
{
    qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
    std::unique_ptr<TestDatabase> db = TestDatabase::create();
    if (!db) {
        out << backend << ": " << TestDatabase::unavailableReason() << Qt::endl;
        return db;
    }
    db->makeCurrent();
    Vel::DialogService::setScripted(true);
    Vel::SqlConnection c;
    c.setConnectionString(db->connectionString());
    c.open();
    fill(c, lines, linesPerContract);
    return db;
}

void bench(const QString &backend, int lines)
{
    const std::unique_ptr<TestDatabase> db = database(backend, lines, LinesPerContract);
    if (!db)
        return;
    Vel::SqlConnection c;
    c.setConnectionString(db->connectionString());
    c.open();

    const QString source = QStringLiteral("v_tj_wxsp");
    const StatisticsQuery builder(&c, source);
    QList<StatisticsQuery::Condition> filters;
    for (const QString &caption : builder.filterCaptions()) {
        filters << (caption == dateCaption ? StatisticsQuery::Condition{caption, QStringLiteral(">="), fromDate, {}}
                                           : StatisticsQuery::Condition{caption, QStringLiteral("like"), {}, {}});
    }
    for (int i = 0; i + 1 < filters.size(); ++i)
        filters[i].logic = QStringLiteral("And");

    Ttjviewfrm view(QStringLiteral("外销商品统计"), source);
    view.resize(1200, 800);
    view.show();
    auto *grid = view.findChild<QAbstractItemView *>(QStringLiteral("vgrid"));
    // The lines the filter keeps, summed by SQL: what the footer must show.
    const QString filteredAmount =
        Bench::firstRow(c, QStringLiteral("select sum(mx_amount) from v_tj_wxsp where SignatureDate >= '%1'").arg(fromDate))
            .value(0);
    for (const QString &group : {QStringLiteral("客户"), QStringLiteral("合同")}) {
        const StatisticsQuery::Statement statement = builder.build(group, filters, {});
        // Its placeholders :p1, :p2, ... stand in the order of its values.
        static const QRegularExpression placeholder(QStringLiteral(":p\\d+\\b"));
        RawFetch raw(c, statement.lines.join(u'\n').replace(placeholder, QStringLiteral("?")));
        int rawRows = 0;
        const Bench::Pair result = Bench::pairedMedianMs(
            Rounds,
            [&] {
                answerConditions(group);
                view.query();
                grid->viewport()->grab(); // paints the first rows
            },
            [&] { rawRows = raw.runWith(statement.values); });
        if (rawRows == 0 || grid->model()->rowCount() != rawRows)
            qFatal("the window shows %d groups, the raw statement finds %d", grid->model()->rowCount(), rawRows);
        view.fillFooter();
        if (view.footerText(QStringLiteral("mx_amount")) != QString::number(filteredAmount.toDouble(), 'f', 2))
            qFatal("the footer shows %s, the filtered lines sum to %s",
                   qPrintable(view.footerText(QStringLiteral("mx_amount"))), qPrintable(filteredAmount));

        out << QStringLiteral("%1 %2 lines by %3: %4 groups in the window %5 ms (raw %6)")
                   .arg(backend).arg(lines).arg(group).arg(rawRows).arg(result.first, 0, 'f', 1)
                   .arg(result.second, 0, 'f', 1)
            << Qt::endl;
        out << Bench::ratioLine(QStringLiteral("result"), backend, lines, result.ratio(), 1.1, group) << Qt::endl;
    }
}

void regroup(const QString &backend, int rows)
{
    const std::unique_ptr<TestDatabase> db = database(backend, rows, 1);
    if (!db)
        return;

    Ttjviewfrm view(QStringLiteral("外销商品统计"), QStringLiteral("v_tj_wxsp"));
    view.resize(1200, 800);
    view.show();
    auto *grid = view.findChild<Vel::GroupingView *>(QStringLiteral("vgrid"));
    answerConditions(QStringLiteral("合同"), false);
    const std::size_t empty = heapInUse();
    view.query();
    grid->viewport()->grab();
    const std::size_t ungrouped = heapInUse() - empty;
    const QAbstractItemModel *result = grid->groupingModel()->sourceModel();
    if (result->rowCount() != rows)
        qFatal("the window shows %d rows of %d", result->rowCount(), rows);
    int column = -1;
    for (int c = 0; c < result->columnCount(); ++c)
        if (result->headerData(c, Qt::Horizontal).toString() == QStringLiteral("客户名称"))
            column = c;

    // The same rows' keys in a vector, sorted as the grid groups them:
    // without regard to case.
    std::vector<std::pair<QString, int>> keys;
    for (int r = 0; r < rows; ++r)
        keys.emplace_back(result->data(result->index(r, column), Qt::EditRole).toString(), r);
    std::size_t grouped = 0;
    int sortedGroups = 0;
    const Bench::Pair figure = Bench::pairedMedianMs(
        GroupRounds,
        [&] {
            view.grouping()->setGroupColumns({});
            const std::size_t before = heapInUse();
            QElapsedTimer t;
            t.start();
            view.grouping()->setGroupColumns({column});
            grid->viewport()->grab();
            const double ms = t.nsecsElapsed() / 1e6;
            grouped = heapInUse() - before;
            return ms;
        },
        [&] {
            std::vector<std::pair<QString, int>> copy = keys;
            QElapsedTimer t;
            t.start();
            std::stable_sort(copy.begin(), copy.end(), [](const auto &a, const auto &b) {
                return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
            });
            const double ms = t.nsecsElapsed() / 1e6;
            sortedGroups = copy.empty() ? 0 : 1;
            for (std::size_t i = 1; i < copy.size(); ++i)
                sortedGroups += QString::compare(copy[i - 1].first, copy[i].first, Qt::CaseInsensitive) != 0;
            return ms;
        });
    const int groups = grid->model()->rowCount();
    if (groups != sortedGroups)
        qFatal("the grid shows %d groups, the sorted vector %d", groups, sortedGroups);
    out << QStringLiteral("%1 %2 rows by customer: %3 groups, grouped in the grid %4 ms (vector sort %5 ms),"
                          " %6 bytes a row ungrouped, %7 more grouped")
               .arg(backend).arg(rows).arg(groups).arg(figure.first, 0, 'f', 1).arg(figure.second, 0, 'f', 1)
               .arg(double(ungrouped) / rows, 0, 'f', 0).arg(double(grouped) / rows, 0, 'f', 0)
        << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("regroup"), backend, rows, figure.ratio(), 2) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("memory"), backend, rows, double(ungrouped + grouped) / double(ungrouped), 1.5)
        << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == u"--run") {
        TestIsolation isolation;
        bench(args.at(1), args.at(2).toInt());
        return 0;
    }
    if (args.size() == 3 && args.first() == u"--regroup") {
        TestIsolation isolation;
        regroup(args.at(1), args.at(2).toInt());
        return 0;
    }
    const QString lines = args.isEmpty() ? QStringLiteral("1000000") : args.first();
    const QString rows = QString::number(qMin(ResultRows, lines.toInt()));
    for (const QString &backend : Bench::backends()) {
        Bench::runChild({QStringLiteral("--run"), backend, lines});
        Bench::runChild({QStringLiteral("--regroup"), backend, rows});
    }
    return 0;
}
