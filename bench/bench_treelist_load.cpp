// Loading 10,000 detail rows into the grid, against building the same
// strings in a plain list. Run with QT_QPA_PLATFORM=offscreen.

#include <platform/TreeList.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 30;
constexpr int Rounds = 5;

QStringList rowCells(int row)
{
    QStringList cells;
    cells.reserve(Columns);
    for (int c = 0; c < Columns; ++c)
        cells.append(QStringLiteral("r%1c%2").arg(row).arg(c));
    return cells;
}

QStringList specs()
{
    QStringList list;
    for (int c = 0; c < Columns; ++c)
        list << QStringLiteral("col%1|列%1|").arg(c);
    return list;
}

// Best of a few rounds, in milliseconds.
template<typename Work>
double best(Work work)
{
    double fastest = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const double plain = best([] {
        QList<QStringList> rows;
        for (int r = 0; r < Rows; ++r)
            rows.append(rowCells(r));
    });

    // The grid is shown so that its views take part in the cost.
    const double whole = best([] {
        Vel::TreeList grid;
        grid.setColumnSpecs(specs());
        grid.resize(800, 600);
        grid.show();
        for (int r = 0; r < Rows; ++r)
            grid.appendRow(rowCells(r));
        QCoreApplication::processEvents();
    });

    // As the detail loader does it: append a row, then set cell by cell.
    const double cellwise = best([] {
        Vel::TreeList grid;
        grid.setColumnSpecs(specs());
        grid.resize(800, 600);
        grid.show();
        for (int r = 0; r < Rows; ++r) {
            const QStringList cells = rowCells(r);
            const int row = grid.appendRow();
            for (int c = 0; c < Columns; ++c)
                grid.setCell(row, c, cells.at(c));
        }
        QCoreApplication::processEvents();
    });

    out << "rows " << Rows << ", columns " << Columns << ", best of " << Rounds << "\n";
    out << "plain list:               " << plain << " ms\n";
    out << "grid, whole rows:         " << whole << " ms  ratio " << whole / plain << "\n";
    out << "grid, append then cells:  " << cellwise << " ms  ratio " << cellwise / plain << "\n";
    return 0;
}
