/*
 * Holds the grid's rows as string lists beside a list of its column objects, and serves both to
 * the view. A user's edit arrives in setData, which stores it through setCell and then emits
 * cellEdited; code that calls setCell directly changes the cell without that signal. A row may be
 * shorter than the column list: missing cells read empty, and setCell pads the row when it needs
 * to. Sorting reorders the stored rows themselves, so row numbers change with it.
 */
#include "TreeListModel.h"

#include "TreeListColumn.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace Vel {

namespace {

// A caption of four or more characters broken at the blank nearest its
// middle, or in the middle when it has none (Chinese captions).
QString twoLines(const QString &caption)
{
    const QString text = caption.trimmed();
    if (text.size() < 4 || text.contains(QLatin1Char('\n')))
        return caption;
    // Rounded up, so five characters without a blank split into three and two. The search goes
    // outward, left before right: "Unit price" has its middle at 5, finds the blank at 4 and
    // becomes "Unit" over "price".
    const qsizetype middle = (text.size() + 1) / 2;
    qsizetype cut = middle;
    for (qsizetype d = 0; d < middle; ++d) {
        if (text.at(middle - d).isSpace()) {
            cut = middle - d;
            break;
        }
        // The left index stays at 1 or more, but the right one can pass the end: with five
        // characters, d = 2 gives 5.
        if (middle + d < text.size() && text.at(middle + d).isSpace()) {
            cut = middle + d;
            break;
        }
    }
    return text.left(cut).trimmed() + QLatin1Char('\n') + text.mid(cut).trimmed();
}

} // namespace

TreeListModel::TreeListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TreeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TreeListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool TreeListModel::isCheckColumn(int column) const
{
    const TreeListColumn *c = m_columns.value(column);
    return c && c->kind() == TreeListColumn::Kind::Check;
}

QVariant TreeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::BackgroundRole) {
        const TreeListColumn *c = m_columns.value(index.column());
        return c && c->color().isValid() ? QVariant(c->color()) : QVariant();
    }
    const QString text = cell(index.row(), index.column());
    // A check column returns nothing for display, so no "1" or "0" is drawn beside the box; the
    // raw text is still there for EditRole.
    if (isCheckColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return TreeListColumn::isCheckedText(text) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return text;
        return {};
    }
    if (role == Qt::EditRole)
        return text;
    if (role == Qt::DisplayRole)
        return m_columns.at(index.column())->shownText(text);
    return {};
}

bool TreeListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A read-only column has neither flag, so edits through the view stop here while setCell still
    // lets code write.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QString text;
    if (role == Qt::CheckStateRole)
        text = value.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    else if (role == Qt::EditRole)
        text = value.toString();
    else
        return false;
    // Unchanged text counts as success but not as an edit, so opening and closing an editor raises
    // no cellEdited.
    if (text == cell(index.row(), index.column()))
        return true;
    setCell(index.row(), index.column(), text);
    // Emitted after the write, so listeners already read the new text.
    emit cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags TreeListModel::flags(const QModelIndex &index) const
{
    const TreeListColumn *c = m_columns.value(index.column());
    if (!index.isValid() || !c)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!c->isReadOnly())
        f |= c->kind() == TreeListColumn::Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant TreeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant() : QAbstractTableModel::headerData(section, orientation, role);
    const TreeListColumn *c = m_columns.value(section);
    if (!c)
        return {};
    if (role == Qt::DisplayRole)
        return m_twoLineCaptions ? twoLines(c->caption()) : c->caption();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void TreeListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    QCollator collator;
    collator.setNumericMode(true);
    auto less = [&](const QString &a, const QString &b) {
        // Numbers compare by value, "9" before "10.5". If either text is no number the collator
        // decides, and its numeric mode puts "A2" before "A10".
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x < y;
        return collator.compare(a, b) < 0;
    };
    // Row numbers are sorted, not rows: cells "b", "c", "a" in ascending order give the ranking 2,
    // 0, 1.
    QList<int> ranking(m_rows.size());
    std::iota(ranking.begin(), ranking.end(), 0);
    std::stable_sort(ranking.begin(), ranking.end(), [&](int r, int s) {
        const QString a = cell(r, column), b = cell(s, column);
        // Descending swaps the arguments rather than negating the result, which would call equal
        // cells less than each other and break the sort's ordering rule. Equal rows keep their
        // order either way.
        return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of ranking, from old row to new: 2, 0, 1 gives 1, 2, 0.
    QList<int> newRowOf(m_rows.size());
    QList<QStringList> sorted;
    sorted.reserve(m_rows.size());
    for (int i = 0; i < ranking.size(); ++i) {
        newRowOf[ranking[i]] = i;
        sorted.append(m_rows.at(ranking[i]));
    }
    m_rows = std::move(sorted);
    // Fetched after layoutAboutToBeChanged, because views may create persistent indexes in answer
    // to it. Remapping them keeps focus and selection on the same records.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(this->index(newRowOf.at(i.row()), i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TreeListModel::addColumn(TreeListColumn *column)
{
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.append(column);
    endInsertColumns();
}

void TreeListModel::setColumns(const QList<TreeListColumn *> &columns)
{
    // The rows go too, since their cells are placed by the old columns' positions. The old column
    // objects are not deleted here.
    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    endResetModel();
}

void TreeListModel::setTwoLineCaptions(bool on)
{
    m_twoLineCaptions = on;
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void TreeListModel::columnChanged(int index)
{
    emit headerDataChanged(Qt::Horizontal, index, index);
    // Without rows the range would end at row -1, so only the header is announced.
    if (!m_rows.isEmpty())
        emit dataChanged(this->index(0, index), this->index(int(m_rows.size()) - 1, index));
}

QString TreeListModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(column);
}

void TreeListModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    QStringList &cells = m_rows[row];
    // An empty text written to a cell the row lacks is no change either, so the row stays short.
    if (cells.value(column) == text)
        return;
    // Writing column 3 of a row with one cell first grows it to four.
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

// Cuts surplus cells, so with three columns a row of five keeps its first three; a shorter row is
// not padded.
QStringList TreeListModel::fitted(const QStringList &cells) const
{
    // A row that fits is shared as it is, not copied.
    return cells.size() > m_columns.size() ? cells.first(m_columns.size()) : cells;
}

void TreeListModel::insertRowAt(int before, const QStringList &cells)
{
    // With four rows, 9 appends at 4 and -1 inserts at 0.
    before = std::clamp(before, 0, int(m_rows.size()));
    beginInsertRows({}, before, before);
    m_rows.insert(before, fitted(cells));
    endInsertRows();
}

void TreeListModel::appendRows(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    // The last row is inclusive: three rows added to five announce 5 to 7. An empty batch has no
    // such range, hence the early return.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.reserve(first + rows.size());
    for (const QStringList &cells : rows)
        m_rows.append(fitted(cells));
    endInsertRows();
}

void TreeListModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void TreeListModel::moveRowTo(int from, int to)
{
    const int count = int(m_rows.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Qt names the destination as the row the moved one ends up before.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // The list takes the final index, unlike Qt's call: moving row 1 to 3 passes 4 above and 3
    // here, moving 3 to 1 passes 1 to both.
    m_rows.move(from, to);
    endMoveRows();
}

void TreeListModel::clearRows()
{
    // An empty model skips the reset, which would make views drop their state for nothing.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace Vel
