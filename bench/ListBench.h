#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QMdiArea;
class QWidget;

namespace Vel {
class SqlConnection;
}

namespace Bench {
struct Pair;
}

// The frame of the list-window benchmarks. Each backend (SQLite, and
// PostgreSQL when VELMORA_TEST_PG names a server) and row count runs in a
// child process of its own, so that one run's caches and heap do not colour
// the next; a run gets a fresh database that fill fills and an MDI area that
// measure opens its windows in. The children's "ratio" lines come last,
// with the growth of each figure they gave times for (timeLine) from the
// fewest rows run to the most: the program's growth over the raw side's.
class ListBench
{
public:
    QList<int> defaultRows;
    std::function<void(Vel::SqlConnection &connection, int rows)> fill;
    std::function<void(QMdiArea &area, const QString &backend, int rows)> measure;

    // The program's main(), inside a QApplication: the arguments are row
    // counts, defaultRows without any.
    int exec() const;

    // Every row through the list as a view reads it, page by page, in the
    // roles given.
    static void readAll(QAbstractItemModel *model, const QList<int> &roles = {Qt::DisplayRole});
    // Types text into a list window's quick search and runs it, without
    // the pause the window waits for further keys: the figure is the search.
    static void search(QWidget *window, const QString &text);
    // Closes the area's windows and deletes them.
    static void closeAll(QMdiArea &area);
    // The line that gives a figure's times, ours and raw, for its growth.
    static QString timeLine(const QString &figure, const QString &backend, int rows, const Bench::Pair &times);

private:
    void runOne(const QString &backend, int rows) const;
    static QStringList growthLines(const QStringList &timeLines);
};
