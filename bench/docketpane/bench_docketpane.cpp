// The quotation list on tables of the given numbers of unarchived documents
// (default 10000 100000), against the raw database work: a statement
// prepared once whose rows are streamed. Figures:
//   first-rows  opening the list window until its first rows are painted,
//               over fetching the list's first screen raw;
//   open        opening the window and reading every row through the list,
//               over fetching every unarchived row raw;
//   search      a quick search that finds every document, read through the
//               list, over the same search fetched raw.
// SQLite always, PostgreSQL when VELMORA_TEST_PG names a server; each run in
// a process of its own. Ends with "ratio <figure> <backend> <rows> <value>"
// lines. Run with QT_QPA_PLATFORM=offscreen.

#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <views/docketpane/Docketpane.h>

#include <platform/MdiWorkspace.h>
#include <platform/SqlConnection.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int Batch = 500;
constexpr int Rounds = 3;
constexpr int Screen = 50; // rows a list window shows at once, and more

QTextStream out(stdout);

void exec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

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
    QSqlQuery q(c.database());
    exec(q, c.dialect() == Vel::SqlDialect::PostgreSQL ? QStringLiteral("vacuum analyze WX_Quote")
                                                       : QStringLiteral("analyze"));
}

template<typename Work>
double ms(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The raw work: prepared once, bound, every value of every row read.
struct RawFetch
{
    RawFetch(Vel::SqlConnection *c, const QString &sql)
        : q(c->database())
    {
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    int run(const QString &value)
    {
        q.bindValue(0, value);
        if (!q.exec())
            qFatal("raw: %s", qPrintable(q.lastError().text()));
        int rows = 0;
        const int columns = q.record().count();
        while (q.next()) {
            ++rows;
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                Q_UNUSED(v);
            }
        }
        q.finish();
        return rows;
    }
    QSqlQuery q;
};

// Every row through the list as the view reads it: text and colour.
void readAll(QAbstractItemModel *model)
{
    while (model->canFetchMore({}))
        model->fetchMore({});
    const int columns = model->columnCount();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int c = 0; c < columns; ++c) {
            model->index(row, c).data();
            model->index(row, c).data(Qt::ForegroundRole);
        }
    }
}

struct Figures
{
    double firstRows = 1e9, firstRaw = 1e9, open = 1e9, openRaw = 1e9, search = 1e9, searchRaw = 1e9;
};

void measure(QMdiArea &area, int rows, Figures &f)
{
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *window = nullptr;
    QTableView *grid = nullptr;
    const double firstRows = ms([&] {
        ShowBillView(qApp, QStringLiteral("WX_Quote"), QStringLiteral("WX_Quote"), QStringLiteral("外销报价管理一览表"));
        window = area.subWindowList().last()->widget();
        grid = window->findChild<QTableView *>(QStringLiteral("vgrid"));
        grid->viewport()->grab(); // paints the visible rows
    });
    const double opened = firstRows + ms([&] { readAll(grid->model()); });
    if (grid->model()->rowCount() != rows)
        qFatal("the list shows %d rows", grid->model()->rowCount());

    Vel::SqlConnection *c = window->findChild<Vel::SqlConnection *>(QStringLiteral("ADOConnection"));
    const QString unarchived = QStringLiteral("select * from WX_Quote where (s_state<>? or s_state is null)");
    RawFetch screen(c, unarchived + QStringLiteral(" order by B_ID limit %1").arg(Screen));
    RawFetch whole(c, unarchived);
    f.firstRows = std::min(f.firstRows, firstRows);
    f.firstRaw = std::min(f.firstRaw, ms([&] { screen.run(QStringLiteral("归档")); }));
    f.open = std::min(f.open, opened);
    f.openRaw = std::min(f.openRaw, ms([&] { whole.run(QStringLiteral("归档")); }));

    // A search that every document matches, archived ones too, read to the end.
    window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("报价单号"));
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    const double search = ms([&] {
        edit->setText(QStringLiteral("BJ2026"));
        readAll(grid->model());
    });
    const int found = grid->model()->rowCount();
    int foundRaw = 0;
    f.search = std::min(f.search, search);
    f.searchRaw = std::min(f.searchRaw, ms([&] {
        RawFetch all(c, QStringLiteral("select * from WX_Quote where B_ID like ?"));
        foundRaw = all.run(QStringLiteral("%BJ2026%"));
    }));
    if (found != foundRaw)
        qFatal("the search finds %d rows of %d", found, foundRaw);
}

void bench(const QString &backend, int rows)
{
    qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
    const std::unique_ptr<TestDatabase> db = TestDatabase::create();
    if (!db) {
        out << backend << ": " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    {
        Vel::SqlConnection c;
        c.setConnectionString(db->connectionString());
        c.open();
        fill(c, rows);
    }
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    Vel::MdiWorkspace::setArea(&area);
    Figures f;
    for (int round = 0; round < Rounds; ++round)
        measure(area, rows, f);
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    out << QStringLiteral("%1 %2 documents: first rows %3 ms (raw %4), open and read all %5 ms (raw %6), "
                          "search and read all %7 ms (raw %8)")
               .arg(backend).arg(rows).arg(f.firstRows, 0, 'f', 2).arg(f.firstRaw, 0, 'f', 2).arg(f.open, 0, 'f', 1)
               .arg(f.openRaw, 0, 'f', 1).arg(f.search, 0, 'f', 1).arg(f.searchRaw, 0, 'f', 1)
        << Qt::endl;
    const auto ratio = [&](const char *figure, double value) {
        out << QStringLiteral("ratio %1 %2 %3 %4").arg(QLatin1String(figure), backend).arg(rows).arg(value, 0, 'f', 2)
            << Qt::endl;
    };
    ratio("first-rows", f.firstRows / f.firstRaw);
    ratio("open", f.open / f.openRaw);
    ratio("search", f.search / f.searchRaw);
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
    QList<int> rowCounts;
    for (const QString &arg : args)
        rowCounts << arg.toInt();
    if (rowCounts.isEmpty())
        rowCounts = {10000, 100000};
    QStringList backends{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("VELMORA_TEST_PG"))
        backends << QStringLiteral("postgres");
    QStringList ratios;
    for (const QString &backend : backends) {
        for (int rows : std::as_const(rowCounts)) {
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), backend, QString::number(rows)});
            child.waitForFinished(-1);
            for (const QString &line : QString::fromUtf8(child.readAll()).split(u'\n')) {
                if (line.startsWith(u"ratio "))
                    ratios << line;
                else if (!line.trimmed().isEmpty() && !line.contains(u"propagateSizeHints"))
                    out << line << Qt::endl;
            }
        }
    }
    for (const QString &line : std::as_const(ratios))
        out << line << Qt::endl;
    return 0;
}
