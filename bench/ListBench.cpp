/*
 * Plays two roles in one program. Started with row counts, it launches itself once for each
 * backend and count, one after another, passes on the ordinary output and holds back the "ratio"
 * and "time" lines. Started with the run option, it takes a single measurement on a test database.
 * The parent turns the time lines into growth ratios and prints them after the children's own.
 */
#include "ListBench.h"

#include <bench/BenchSupport.h>

#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <platform/connection/SqlConnection.h>
#include <platform/windows/MdiWorkspace.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

const QString runOption = QStringLiteral("--run");

} // namespace

int ListBench::exec() const
{
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The child's form, such as "--run sqlite 10000", must match the arguments the parent passes
    // below. The isolation object lives until the run is over.
    if (args.size() == 3 && args.first() == runOption) {
        TestIsolation isolation;
        runOne(args.at(1), args.at(2).toInt());
        return 0;
    }
    QList<int> rowCounts;
    for (const QString &arg : args)
        rowCounts << arg.toInt();
    if (rowCounts.isEmpty())
        rowCounts = defaultRows;
    QStringList ratios, times;
    const QStringList backends = Bench::backends();
    for (const QString &backend : backends) {
        for (int rows : std::as_const(rowCounts)) {
            QProcess child;
            // Standard error is merged in, so a child's warnings and fatal messages are passed on
            // too, except the propagateSizeHints lines dropped below.
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(), {runOption, backend, QString::number(rows)});
            child.waitForFinished(-1);
            for (const QString &line : QString::fromUtf8(child.readAll()).split(u'\n')) {
                if (line.startsWith(u"ratio "))
                    ratios << line;
                else if (line.startsWith(u"time "))
                    times << line;
                else if (!line.trimmed().isEmpty() && !line.contains(u"propagateSizeHints"))
                    out() << line << Qt::endl;
            }
        }
    }
    ratios << growthLines(times);
    for (const QString &line : std::as_const(ratios))
        out() << line << Qt::endl;
    return 0;
}

QString ListBench::timeLine(const QString &figure, const QString &backend, int rows, const Bench::Pair &times)
{
    return QStringLiteral("time %1 %2 %3 %4 %5").arg(figure, backend).arg(rows).arg(times.first).arg(times.second);
}

QStringList ListBench::growthLines(const QStringList &timeLines)
{
    struct Times
    {
        int rows;
        double ours;
        double raw;
    };
    // By figure and backend, in the order run.
    QMap<QPair<QString, QString>, QList<Times>> runs;
    for (const QString &line : timeLines) {
        // Undoes timeLine: "time open sqlite 1000 12.5 10" gives the figure at 1, the backend at
        // 2, the rows at 3 and both times at 4 and 5. A blank inside a figure's name would shift
        // them all.
        const QStringList parts = line.split(u' ');
        runs[{parts.at(1), parts.at(2)}].append({parts.at(3).toInt(), parts.at(4).toDouble(), parts.at(5).toDouble()});
    }
    QStringList lines;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
        const auto [fewest, most] = std::minmax_element(it->cbegin(), it->cend(),
                                                        [](const Times &a, const Times &b) { return a.rows < b.rows; });
        // One row count alone shows no growth.
        if (fewest->rows == most->rows)
            continue;
        // If ours goes from 2 to 12 ms and raw from 1 to 5 ms, they grow 6 and 5 times; the ratio
        // is 1.20, just at the aim.
        const double ours = most->ours / fewest->ours, raw = most->raw / fewest->raw;
        out() << QStringLiteral("%1 %2: from %3 to %4 rows ours grows %5 times, raw %6 times")
                     .arg(it.key().second, it.key().first).arg(fewest->rows).arg(most->rows)
                     .arg(ours, 0, 'f', 2).arg(raw, 0, 'f', 2)
              << Qt::endl;
        lines << Bench::ratioLine(it.key().first + QStringLiteral("-growth"), it.key().second, most->rows, ours / raw, 1.2);
    }
    return lines;
}

void ListBench::runOne(const QString &backend, int rows) const
{
    qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
    const std::unique_ptr<TestDatabase> db = TestDatabase::create();
    // The reason is an ordinary line, so the parent prints it and goes on with the next run.
    if (!db) {
        out() << backend << ": " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    {
        // The block ends the filling connection before measure starts.
        Vel::SqlConnection connection;
        connection.setConnectionString(db->connectionString());
        connection.open();
        fill(connection, rows);
    }
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    Vel::MdiWorkspace::setArea(&area);
    measure(area, backend, rows);
    // Deletes the windows while the area and the database still exist.
    closeAll(area);
}

void ListBench::readAll(QAbstractItemModel *model, const QList<int> &roles)
{
    // Fetches all pages first, so that rowCount below covers the whole list.
    while (model->canFetchMore({}))
        model->fetchMore({});
    const int columns = model->columnCount();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column);
            for (int role : roles)
                index.data(role);
        }
    }
}

void ListBench::search(QWidget *window, const QString &text)
{
    // The window must have a timer and an edit of these names. The interval is set before the
    // text, so that a pause started by the edit is already zero long; the loop then handles events
    // until the timer has stopped.
    auto *pause = window->findChild<QTimer *>(QStringLiteral("searchPause"));
    pause->setInterval(0);
    window->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(text);
    while (pause->isActive())
        QCoreApplication::processEvents();
}

void ListBench::closeAll(QMdiArea &area)
{
    area.closeAllSubWindows();
    // Closing may only schedule deletion, which processEvents leaves pending; sending these events
    // by hand carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
