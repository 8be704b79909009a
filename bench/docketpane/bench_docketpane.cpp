// The quotation list on tables of the given numbers of unarchived documents
// (default 10000 100000 1000000), against the floor: the raw database work
// through the client library (sqlite3, libpq), each statement prepared once
// and its rows streamed, or a plain window. Figures:
//   first-rows  opening the list window until its first rows are painted,
//               over a plain window that opens its own connection, reads
//               the same first page raw and shows it in a QTableView with
//               the same columns;
//   open        opening the window and reading every row through the list,
//               over fetching every unarchived row raw;
//   open-sums   opening the window until the footer shows its sums, over
//               the first screen fetched raw and the count and sums raw;
//   search      a quick search that finds every document, read through the
//               list, over the same search fetched raw;
//   search-sums the same search until the footer shows its sums, over its
//               first screen raw and its count and sums raw;
//   selective   a quick search that a hundred documents match, until its
//               rows are painted, over the same filter through the same
//               index fetched raw; and its growth from the fewest rows run
//               to the most, over the raw side's growth;
//   stall-ms    the longest time the event loop was held up (in ms, not a
//               ratio; the median of the rounds) while the window opened, a
//               search was typed key by key that few documents match, then
//               one that every document matches, each time until the
//               footer's sums came.
// Each figure is the median of paired rounds (the floor first every other
// round); both sides must read the same rows, and the footer must show the
// raw count's sums. SQLite always, PostgreSQL when VELMORA_TEST_PG names a
// server; each run in a process of its own. Ends with "ratio <figure>
// <backend> <rows> <value> <aim>" lines. Run with QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>
#include <bench/docketpane/FairListWindow.h>
#include <bench/ListBench.h>
#include <bench/RawFetch.h>

#include <views/docketpane/Docketpane.h>

#include <platform/connection/SqlConnection.h>
#include <platform/lists/PagedListModel.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

using Bench::ms;

constexpr int Batch = 500;
constexpr int Rounds = 5;
constexpr int Screen = 50; // rows a list window shows at once, and more

QTextStream out(stdout);

// Unarchived quotations, and a tenth as many archived ones that the list
// leaves out.
void fill(Vel::SqlConnection &c, int rows)
{
    // A statement that inserts count rows at once.
    const auto inserting = [&c](int count) {
        QSqlQuery insert(c.database());
        insert.prepare(QStringLiteral("insert into WX_Quote (B_ID, CustomerID, CustomerName, QuoteDate, ShippingPort,"
                                      " AimPort, PriceTerm, MoneyStyle, Payment, Operator, s_progress, viewcolor,"
                                      " TotalAmount, TotalQty, TotalCartons, s_state) values ")
                       + QStringList(count, QStringLiteral("(?, 'C001', '上海华联贸易有限公司', '2026-11-05', 'SHANGHAI',"
                                                           " 'HAMBURG', 'FOB', 'USD', 'T/T', 'admin', '已报价', ?, ?,"
                                                           " 3960, 120, ?)"))
                             .join(u','));
        return insert;
    };
    QSqlQuery insert = inserting(Batch);
    c.beginTransaction();
    const int total = rows + rows / 10;
    for (int start = 0; start < total; start += Batch) {
        const int end = std::min(start + Batch, total);
        if (end - start < Batch)
            insert = inserting(end - start);
        for (int n = start; n < end; ++n) {
            insert.addBindValue(QStringLiteral("BJ2026-%1").arg(n, 7, 10, QLatin1Char('0')));
            insert.addBindValue(n % 7 == 0 ? 255 : 0);
            insert.addBindValue(1000.25 + n % 1000);
            insert.addBindValue(n % 11 == 10 ? QStringLiteral("归档") : QVariant());
        }
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    Bench::run(c, c.dialect() == Vel::SqlDialect::PostgreSQL ? QStringLiteral("vacuum analyze WX_Quote")
                                                             : QStringLiteral("analyze"));
}

// The documents whose number holds a hundred's key, as the quick search
// asks for them: through the trigram index of each backend.
QString selectiveRaw(const Vel::SqlConnection &c)
{
    return c.dialect() == Vel::SqlDialect::PostgreSQL
        ? QStringLiteral("select * from WX_Quote where CAST(B_ID AS text) ilike ? escape '!' order by B_ID")
        : QStringLiteral("select * from WX_Quote where rowid in (select rowid from wx_quote_search where B_ID like ?)"
                         " and B_ID like ? escape '!' order by B_ID");
}
const QString SelectiveKey = QStringLiteral("BJ2026-00012");

// The list window, opened and its first rows painted.
QWidget *openList(QMdiArea &area)
{
    ShowBillView(qApp, QStringLiteral("WX_Quote"), QStringLiteral("WX_Quote"), QStringLiteral("外销报价管理一览表"));
    QWidget *window = area.subWindowList().last()->widget();
    window->findChild<QTableView *>(QStringLiteral("vgrid"))->viewport()->grab(); // paints the visible rows
    return window;
}

QString footerSum(QWidget *window, int column)
{
    QString sum;
    QMetaObject::invokeMethod(window->findChild<QWidget *>(QStringLiteral("footer")), "sum", Q_RETURN_ARG(QString, sum),
                              Q_ARG(int, column));
    return sum;
}

// The longest gap between the ticks of a timer that wants to run every
// millisecond: how long the event loop was away.
class StallWatch
{
public:
    StallWatch()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, (now - m_last) / 1e6);
            m_last = now;
        });
        m_clock.start();
        m_tick.start();
    }
    double longest() const { return m_longest; }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
};

// Lets the event loop run until done() or a minute has passed.
template<typename Done>
void runUntil(Done done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            qFatal("the window never settled");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

// Lets the event loop run for a while.
void idle(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
}

// Text and colour, as the view reads them.
const QList<int> shownRoles{Qt::DisplayRole, Qt::ForegroundRole};

// Opening the list and searching in it as a user does, key by key.
double longestStall(QMdiArea &area, int amount)
{
    ListBench::closeAll(area);
    idle(50);
    StallWatch watch;
    idle(20);
    QWidget *window = openList(area);
    const auto summed = [&] { return !footerSum(window, amount).isEmpty(); };
    runUntil(summed);
    window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("报价单号"));
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    // Until the search after the last key has run and its sums have come.
    const auto *pause = window->findChild<QTimer *>(QStringLiteral("searchPause"));
    const auto settled = [&] { return !pause->isActive() && summed(); };
    for (const QString &typed : {QStringLiteral("BJ2026-00012"), QStringLiteral("BJ2026")}) {
        edit->clear();
        runUntil(settled);
        for (qsizetype keys = 1; keys <= typed.size(); ++keys) {
            edit->setText(typed.left(keys));
            idle(30); // a quick typist
        }
        runUntil(settled);
    }
    idle(20);
    return watch.longest();
}

// The column of the footer's amount sum.
int amountColumn(QWidget *window)
{
    const QAbstractItemModel *model = window->findChild<QTableView *>(QStringLiteral("vgrid"))->model();
    int amount = 0;
    while (model->headerData(amount, Qt::Horizontal).toString() != QStringLiteral("金额合计"))
        ++amount;
    return amount;
}

// Until the footer shows the amount's sum.
void waitForSums(QWidget *window, int amount)
{
    runUntil([&] { return !footerSum(window, amount).isEmpty(); });
}

// The sum the footer shows, as the raw sum reads.
double shownSum(QWidget *window, int amount)
{
    return QLocale(QLocale::C).toDouble(footerSum(window, amount).remove(u','));
}

// The list's columns: its fields and their captions.
const Vel::PagedListModel &listModel(QWidget *window)
{
    const auto *model =
        qobject_cast<const Vel::PagedListModel *>(window->findChild<QTableView *>(QStringLiteral("vgrid"))->model());
    if (!model)
        qFatal("the list shows no paged model");
    return *model;
}

void measure(QMdiArea &area, const QString &backend, int rows)
{
    // An untimed first open: the list's columns, for the plain window.
    QWidget *first = openList(area);
    QStringList fields, captions;
    for (const Vel::PagedListModel::Column &column : listModel(first).pagedColumns()) {
        fields << column.field;
        captions << column.caption;
    }
    ListBench::closeAll(area);

    // The raw side: a connection of its own, each statement prepared once.
    Vel::SqlConnection c;
    c.setConnectionString(qEnvironmentVariable("VELMORA_DB"));
    c.open();
    const QString unarchived = QStringLiteral("select * from WX_Quote where (s_state<>? or s_state is null)");
    RawFetch screen(c, unarchived + QStringLiteral(" order by B_ID limit %1").arg(Screen));
    // The list shows the documents in key order: the raw work sorts too.
    RawFetch whole(c, unarchived + QStringLiteral(" order by B_ID"));
    const QString every = QStringLiteral("select * from WX_Quote where B_ID like ?");
    RawFetch all(c, every + QStringLiteral(" order by B_ID"));
    RawFetch allScreen(c, every + QStringLiteral(" order by B_ID limit %1").arg(Screen));
    RawFetch selectiveFetch(c, selectiveRaw(c));
    RawFetch sums(c, QStringLiteral("select count(*), sum(TotalAmount) from WX_Quote where (s_state<>? or s_state is null)"));
    RawFetch allSums(c, QStringLiteral("select count(*), sum(TotalAmount) from WX_Quote where B_ID like ?"));
    const QString fairSql = QStringLiteral("select %1 from WX_Quote where (s_state<>? or s_state is null) order by B_ID"
                                           " limit %2")
                                .arg(fields.join(u','))
                                .arg(Vel::PagedListModel::PageRows);
    const QString archived = QStringLiteral("归档");
    const QString everyKey = QStringLiteral("%BJ2026%");

    Bench::Pairs firstRows, open, openSums, search, searchSums, selective;
    QList<double> stalls;
    for (int round = 0; round < Rounds; ++round) {
        double firstOurs = 0, openOurs = 0, openSumsOurs = 0, searchOurs = 0, searchSumsOurs = 0, selectiveOurs = 0;
        double firstFair = 0, openRaw = 0, openSumsRaw = 0, searchRaw = 0, searchSumsRaw = 0, selectiveRawMs = 0;
        int listed = 0, listedRaw = 0, found = 0, foundRaw = 0, few = 0, fewRaw = 0, fairRows = 0;
        double listedSum = 0, foundSum = 0;
        QStringList listedSumsRaw, foundSumsRaw;
        Bench::inTurn(
            round,
            [&] {
                ListBench::closeAll(area);
                QWidget *window = nullptr;
                firstOurs = ms([&] { window = openList(area); });
                auto *grid = window->findChild<QTableView *>(QStringLiteral("vgrid"));
                openOurs = firstOurs + ms([&] { ListBench::readAll(grid->model(), shownRoles); });
                listed = grid->model()->rowCount();

                // A search that every document matches, archived ones too, read to the end.
                window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("报价单号"));
                searchOurs = ms([&] {
                    ListBench::search(window, QStringLiteral("BJ2026"));
                    ListBench::readAll(grid->model(), shownRoles);
                });
                found = grid->model()->rowCount();

                // A hundred documents, until their rows are painted.
                ListBench::search(window, QString());
                selectiveOurs = ms([&] {
                    ListBench::search(window, SelectiveKey);
                    grid->viewport()->grab();
                });
                few = grid->model()->rowCount();

                // A fresh window until its footer shows the sums, then the
                // search that every document matches until its sums come.
                ListBench::closeAll(area);
                openSumsOurs = ms([&] {
                    window = openList(area);
                    waitForSums(window, amountColumn(window));
                });
                const int amount = amountColumn(window);
                listedSum = shownSum(window, amount);
                window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("报价单号"));
                grid = window->findChild<QTableView *>(QStringLiteral("vgrid"));
                searchSumsOurs = ms([&] {
                    ListBench::search(window, QStringLiteral("BJ2026"));
                    grid->viewport()->grab();
                    waitForSums(window, amount);
                });
                foundSum = shownSum(window, amount);
                stalls << longestStall(area, amount);
            },
            [&] {
                ListBench::closeAll(area);
                firstFair = ms([&] {
                    auto *fair = new FairListWindow(captions, fairSql, archived);
                    area.addSubWindow(fair)->show();
                    fair->view()->viewport()->grab();
                    fairRows = fair->view()->model()->rowCount();
                });
                ListBench::closeAll(area);
                openRaw = ms([&] { listedRaw = whole.run(archived); });
                openSumsRaw = ms([&] {
                    screen.run(archived);
                    listedSumsRaw = sums.firstRow(archived);
                });
                searchRaw = ms([&] { foundRaw = all.run(everyKey); });
                searchSumsRaw = ms([&] {
                    allScreen.run(everyKey);
                    foundSumsRaw = allSums.firstRow(everyKey);
                });
                selectiveRawMs = ms([&] { fewRaw = selectiveFetch.run(u'%' + SelectiveKey + u'%'); });
            });
        if (listed != rows || listedRaw != rows)
            qFatal("the list shows %d rows, the raw fetch reads %d of %d", listed, listedRaw, rows);
        if (fairRows != std::min(rows, int(Vel::PagedListModel::PageRows)))
            qFatal("the plain window shows %d rows", fairRows);
        if (found != foundRaw)
            qFatal("the search finds %d rows of %d", found, foundRaw);
        if (few != fewRaw || few == 0)
            qFatal("the selective search finds %d rows of %d", few, fewRaw);
        if (listedSumsRaw.value(0).toInt() != rows || foundSumsRaw.value(0).toInt() != foundRaw
            || qAbs(listedSum - listedSumsRaw.value(1).toDouble()) > 0.005
            || qAbs(foundSum - foundSumsRaw.value(1).toDouble()) > 0.005 || listedSum == 0)
            qFatal("the footer shows %f and %f, the raw sums are %s and %s", listedSum, foundSum,
                   qPrintable(listedSumsRaw.join(u' ')), qPrintable(foundSumsRaw.join(u' ')));
        firstRows.add(firstOurs, firstFair);
        open.add(openOurs, openRaw);
        openSums.add(openSumsOurs, openSumsRaw);
        search.add(searchOurs, searchRaw);
        searchSums.add(searchSumsOurs, searchSumsRaw);
        selective.add(selectiveOurs, selectiveRawMs);
    }

    const Bench::Pair f = firstRows.pair(), o = open.pair(), os = openSums.pair(), s = search.pair(),
                      ss = searchSums.pair(), sel = selective.pair();
    out << QStringLiteral("%1 %2 documents, medians of %3 paired rounds: first rows %4 ms (plain window %5), open and "
                          "read all %6 ms (raw %7), open until the sums %8 ms (raw %9), search and read all %10 ms "
                          "(raw %11), search until the sums %12 ms (raw %13), selective search %14 ms (raw %15)")
               .arg(backend).arg(rows).arg(Rounds).arg(f.first, 0, 'f', 2).arg(f.second, 0, 'f', 2)
               .arg(o.first, 0, 'f', 1).arg(o.second, 0, 'f', 1).arg(os.first, 0, 'f', 1).arg(os.second, 0, 'f', 1)
               .arg(s.first, 0, 'f', 1).arg(s.second, 0, 'f', 1).arg(ss.first, 0, 'f', 1).arg(ss.second, 0, 'f', 1)
               .arg(sel.first, 0, 'f', 1).arg(sel.second, 0, 'f', 1)
        << Qt::endl;
    out << ListBench::timeLine(QStringLiteral("selective"), backend, rows, sel) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("first-rows"), backend, rows, f.ratio(), 2) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("open"), backend, rows, o.ratio(), 1.1) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("open-sums"), backend, rows, os.ratio(), 1.1) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("search"), backend, rows, s.ratio(), 1.1) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("search-sums"), backend, rows, ss.ratio(), 1.1) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("selective"), backend, rows, sel.ratio(), 1.2) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("stall-ms"), backend, rows, Bench::median(stalls), 50) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return ListBench{{10000, 100000, 1000000}, fill, measure}.exec();
}
