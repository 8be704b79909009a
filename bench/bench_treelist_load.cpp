// Loading detail rows into the grid, shown, against the same rows loaded into
// a plain table model under a plain QTableView, in the same steps. Figures:
//   treelist-batch  every row in one batch, as the record object loads a
//                   detail grid;
//   treelist-rows   row by row, as the forms append picked lines;
//   treelist-cells  an empty row appended, then filled cell by cell.
// Paired rounds; the argument is the row count (default 10000). Ends with
// "ratio <figure> - <rows> <value> <aim>" lines. Run with
// QT_QPA_PLATFORM=offscreen.

#include <bench/BenchSupport.h>

#include <platform/treelist/TreeList.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <QTextStream>

namespace {

constexpr int Columns = 30;
constexpr int Rounds = 5;
constexpr double Aim = 1.2;

QStringList rowCells(int row)
{
    QStringList cells;
    cells.reserve(Columns);
    for (int c = 0; c < Columns; ++c)
        cells.append(QStringLiteral("r%1c%2").arg(row).arg(c));
    return cells;
}

// The baseline: rows of text in a list, announced as Qt's own models do.
class PlainRows : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(cell(index.row(), index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return orientation == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("列%1").arg(section))
                                                                        : QAbstractTableModel::headerData(section, orientation, role);
    }
    QString cell(int row, int column) const { return m_rows.at(row).value(column); }

    int append(const QStringList &cells)
    {
        const int row = int(m_rows.size());
        beginInsertRows({}, row, row);
        m_rows.append(cells);
        endInsertRows();
        return row;
    }
    void appendAll(const QList<QStringList> &rows)
    {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
        m_rows.append(rows);
        endInsertRows();
    }
    void setCell(int row, int column, const QString &text)
    {
        QStringList &cells = m_rows[row];
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
        emit dataChanged(index(row, column), index(row, column));
    }

private:
    QList<QStringList> m_rows;
};

QStringList specs()
{
    QStringList list;
    for (int c = 0; c < Columns; ++c)
        list << QStringLiteral("col%1|列%1|").arg(c);
    return list;
}

// Both sides must hold every row with its last cell.
template<typename Grid>
void checkLoaded(const Grid &grid, int rows, const QList<QStringList> &data, const char *side)
{
    if (grid.rowCount() != rows || grid.cell(rows - 1, Columns - 1) != data.last().last())
        qFatal("%s holds %d rows of %d", side, int(grid.rowCount()), rows);
}

// Times load on a shown grid of ours against plainLoad on a shown plain
// view, until both have painted.
template<typename Load, typename PlainLoad>
Bench::Pair paired(const QList<QStringList> &data, Load load, PlainLoad plainLoad)
{
    const int rows = int(data.size());
    return Bench::pairedMedianMs(
        Rounds,
        [&] {
            Vel::TreeList grid;
            grid.setColumnSpecs(specs());
            grid.resize(800, 600);
            grid.show();
            const double time = Bench::ms([&] {
                load(grid);
                QCoreApplication::processEvents();
            });
            checkLoaded(grid, rows, data, "the grid");
            return time;
        },
        [&] {
            PlainRows model;
            QTableView view;
            view.setModel(&model);
            view.resize(800, 600);
            view.show();
            const double time = Bench::ms([&] {
                plainLoad(model);
                QCoreApplication::processEvents();
            });
            checkLoaded(model, rows, data, "the plain model");
            return time;
        });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QList<QStringList> data;
    for (int r = 0; r < rows; ++r)
        data.append(rowCells(r));

    const Bench::Pair batch = paired(
        data, [&](Vel::TreeList &grid) { grid.appendRows(data); }, [&](PlainRows &model) { model.appendAll(data); });
    const Bench::Pair byRow = paired(
        data,
        [&](Vel::TreeList &grid) {
            for (const QStringList &cells : data)
                grid.appendRow(cells);
        },
        [&](PlainRows &model) {
            for (const QStringList &cells : data)
                model.append(cells);
        });
    const Bench::Pair byCell = paired(
        data,
        [&](Vel::TreeList &grid) {
            for (const QStringList &cells : data) {
                const int row = grid.appendRow();
                for (int c = 0; c < Columns; ++c)
                    grid.setCell(row, c, cells.at(c));
            }
        },
        [&](PlainRows &model) {
            for (const QStringList &cells : data) {
                const int row = model.append({});
                for (int c = 0; c < Columns; ++c)
                    model.setCell(row, c, cells.at(c));
            }
        });

    out << QStringLiteral("%1 rows of %2 columns, medians of %3 paired rounds: batch %4 ms (plain %5), row by row "
                          "%6 ms (plain %7), cell by cell %8 ms (plain %9)")
               .arg(rows).arg(Columns).arg(Rounds)
               .arg(batch.first, 0, 'f', 1).arg(batch.second, 0, 'f', 1)
               .arg(byRow.first, 0, 'f', 1).arg(byRow.second, 0, 'f', 1)
               .arg(byCell.first, 0, 'f', 1).arg(byCell.second, 0, 'f', 1)
        << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("treelist-batch"), QStringLiteral("-"), rows, batch.ratio(), Aim) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("treelist-rows"), QStringLiteral("-"), rows, byRow.ratio(), Aim) << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("treelist-cells"), QStringLiteral("-"), rows, byCell.ratio(), Aim) << Qt::endl;
    return 0;
}
