// The quotation list on tables of the given numbers of unarchived documents
// (default 10000 100000), against the raw database work: a statement
// prepared once whose rows are streamed. Figures:
//   first-rows  opening the list window until its first rows are painted,
//               over fetching the list's first screen raw;
//   open        opening the window and reading every row through the list,
//               over fetching every unarchived row raw;
//   search      a quick search that finds every document, read through the
//               list, over the same search fetched raw.
//   selective   a quick search that a hundred documents match, until its
//               rows are painted, over the same filter through the same
//               index fetched raw;
//   stall-ms    the longest time the event loop was held up (in ms, not a
//               ratio) while the window opened, a search was typed key by
//               key that few documents match, then one that every
//               document matches, each time until the footer's sums came.
// The footer's sums (and the row count) come from a worker after the first
// rows, so none of the other figures holds them: the time from the first
// rows to the sums is printed beside them, with the same scan run raw.
// SQLite always, PostgreSQL when VELMORA_TEST_PG names a server; each run in
// a process of its own. Ends with "ratio <figure> <backend> <rows> <value>"
// lines. Run with QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>
#include <bench/ListBench.h>
#include <bench/RawFetch.h>

#include <views/docketpane/Docketpane.h>

#include <platform/SqlConnection.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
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
constexpr int Rounds = 3;
constexpr int Screen = 50; // rows a list window shows at once, and more

QTextStream out(stdout);

// Unarchived quotations, and a tenth as many archived ones that the list
// leaves out.
void fill(Vel::SqlConnection &c, int rows)
{
    QStringList values;
    for (int i = 0; i < Batch; ++i)
        values << QStringLiteral("(?, 'C001', '上海华联贸易有限公司', '2026-11-05', 'SHANGHAI', 'HAMBURG', 'FOB', 'USD',"
                                 " 'T/T', 'admin', '已报价', ?, ?, 3960, 120, ?)");
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into WX_Quote (B_ID, CustomerID, CustomerName, QuoteDate, ShippingPort,"
                                  " AimPort, PriceTerm, MoneyStyle, Payment, Operator, s_progress, viewcolor,"
                                  " TotalAmount, TotalQty, TotalCartons, s_state) values ")
                   + values.join(u','));
    c.beginTransaction();
    const int total = rows + rows / 10;
    for (int start = 0; start < total; start += Batch) {
        for (int n = start; n < start + Batch; ++n) {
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

struct Figures
{
    double firstRows = 1e9, firstRaw = 1e9, open = 1e9, openRaw = 1e9, search = 1e9, searchRaw = 1e9, sums = 1e9,
           sumsRaw = 1e9, stall = 1e9;
    QList<double> selective; // per round, over its raw work
};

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
    for (const QString &typed : {QStringLiteral("BJ2026-00012"), QStringLiteral("BJ2026")}) {
        edit->clear();
        runUntil(summed);
        for (qsizetype keys = 1; keys <= typed.size(); ++keys) {
            edit->setText(typed.left(keys));
            idle(30); // a quick typist
        }
        runUntil(summed);
    }
    idle(20);
    return watch.longest();
}

void measureRound(QMdiArea &area, int rows, Figures &f)
{
    ListBench::closeAll(area);
    QWidget *window = nullptr;
    const double firstRows = ms([&] { window = openList(area); });
    auto *grid = window->findChild<QTableView *>(QStringLiteral("vgrid"));
    const double opened = firstRows + ms([&] { ListBench::readAll(grid->model(), shownRoles); });
    if (grid->model()->rowCount() != rows)
        qFatal("the list shows %d rows", grid->model()->rowCount());

    Vel::SqlConnection &c = *window->findChild<Vel::SqlConnection *>(QStringLiteral("ADOConnection"));
    const QString unarchived = QStringLiteral("select * from WX_Quote where (s_state<>? or s_state is null)");
    RawFetch screen(c, unarchived + QStringLiteral(" order by B_ID limit %1").arg(Screen));
    // The list shows the documents in key order: the raw work sorts too.
    RawFetch whole(c, unarchived + QStringLiteral(" order by B_ID"));
    f.firstRows = std::min(f.firstRows, firstRows);
    f.firstRaw = std::min(f.firstRaw, ms([&] { screen.run(QStringLiteral("归档")); }));
    f.open = std::min(f.open, opened);
    f.openRaw = std::min(f.openRaw, ms([&] { whole.run(QStringLiteral("归档")); }));

    // A search that every document matches, archived ones too, read to the end.
    window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("报价单号"));
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    const double search = ms([&] {
        edit->setText(QStringLiteral("BJ2026"));
        ListBench::readAll(grid->model(), shownRoles);
    });
    const int found = grid->model()->rowCount();
    int foundRaw = 0;
    f.search = std::min(f.search, search);
    f.searchRaw = std::min(f.searchRaw, ms([&] {
        RawFetch all(c, QStringLiteral("select * from WX_Quote where B_ID like ? order by B_ID"));
        foundRaw = all.run(QStringLiteral("%BJ2026%"));
    }));
    if (found != foundRaw)
        qFatal("the search finds %d rows of %d", found, foundRaw);

    // Paired: the raw side runs first every other round.
    RawFetch selectiveFetch(c, selectiveRaw(c));
    edit->clear();
    int selectiveFound = 0, selectiveFoundRaw = 0;
    const auto searchSelective = [&] {
        return ms([&] {
            edit->setText(SelectiveKey);
            grid->viewport()->grab();
            selectiveFound = grid->model()->rowCount();
        });
    };
    const auto rawSelective = [&] {
        return ms([&] { selectiveFoundRaw = selectiveFetch.run(u'%' + SelectiveKey + u'%'); });
    };
    double ours = 0, raw = 0;
    if (f.selective.size() % 2 == 0) {
        ours = searchSelective();
        raw = rawSelective();
    } else {
        raw = rawSelective();
        ours = searchSelective();
    }
    f.selective << ours / raw;
    if (selectiveFound != selectiveFoundRaw || selectiveFound == 0)
        qFatal("the selective search finds %d rows of %d", selectiveFound, selectiveFoundRaw);

    ListBench::closeAll(area);
    window = openList(area);
    const QAbstractItemModel *model = window->findChild<QTableView *>(QStringLiteral("vgrid"))->model();
    int amount = 0;
    while (model->headerData(amount, Qt::Horizontal).toString() != QStringLiteral("金额合计"))
        ++amount;
    f.sums = std::min(f.sums, ms([&] {
        const QDeadlineTimer deadline(60000);
        while (footerSum(window, amount).isEmpty()) {
            if (deadline.hasExpired())
                qFatal("the footer shows no sums");
            QCoreApplication::processEvents();
        }
    }));
    RawFetch sums(*window->findChild<Vel::SqlConnection *>(QStringLiteral("ADOConnection")),
                  QStringLiteral("select count(*), sum(TotalAmount) from WX_Quote where (s_state<>? or s_state is null)"));
    f.sumsRaw = std::min(f.sumsRaw, ms([&] { sums.run(QStringLiteral("归档")); }));
    f.stall = std::min(f.stall, longestStall(area, amount));
}

void measure(QMdiArea &area, const QString &backend, int rows)
{
    Figures f;
    for (int round = 0; round < Rounds; ++round)
        measureRound(area, rows, f);

    out << QStringLiteral("%1 %2 documents: first rows %3 ms (raw %4), open and read all %5 ms (raw %6), "
                          "search and read all %7 ms (raw %8)")
               .arg(backend).arg(rows).arg(f.firstRows, 0, 'f', 2).arg(f.firstRaw, 0, 'f', 2).arg(f.open, 0, 'f', 1)
               .arg(f.openRaw, 0, 'f', 1).arg(f.search, 0, 'f', 1).arg(f.searchRaw, 0, 'f', 1)
        << Qt::endl;
    out << QStringLiteral("%1 %2 documents: count and sums %3 ms after the first rows (the same scan raw %4)")
               .arg(backend).arg(rows).arg(f.sums, 0, 'f', 1).arg(f.sumsRaw, 0, 'f', 1)
        << Qt::endl;
    out << ListBench::ratio("first-rows", backend, rows, f.firstRows / f.firstRaw) << Qt::endl;
    out << ListBench::ratio("open", backend, rows, f.open / f.openRaw) << Qt::endl;
    out << ListBench::ratio("search", backend, rows, f.search / f.searchRaw) << Qt::endl;
    std::sort(f.selective.begin(), f.selective.end());
    out << ListBench::ratio("selective", backend, rows, f.selective.at(f.selective.size() / 2), 1.2) << Qt::endl;
    out << ListBench::ratio("stall-ms", backend, rows, f.stall, 50) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return ListBench{{10000, 100000}, fill, measure}.exec();
}
