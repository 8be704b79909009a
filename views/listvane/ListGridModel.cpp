#include "ListGridModel.h"

#include <QMimeData>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

const QString ListGridModel::mimeType = QStringLiteral("application/x-velmora-list-record");

namespace {

const QString idField = QStringLiteral("B_ID");

} // namespace

ListGridModel::ListGridModel(const QByteArray &dragToken, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dragToken(dragToken)
{
}

void ListGridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_sortColumn = -1;
    mapFields();
    endResetModel();
}

void ListGridModel::reload(const std::function<QSqlQuery()> &run)
{
    beginResetModel();
    const auto done = qScopeGuard([this] {
        mapFields();
        applySort();
        endResetModel();
    });
    m_rows.clear();
    QSqlQuery cursor = run();
    m_rows.load(cursor);
}

void ListGridModel::mapFields()
{
    m_fieldOfColumn.clear();
    for (const GridColumn &column : std::as_const(m_columns))
        m_fieldOfColumn << m_rows.fieldIndex(column.fieldName);
    m_order.resize(m_rows.count());
    std::iota(m_order.begin(), m_order.end(), 0);
}

QStringView ListGridModel::text(int row, int field) const
{
    return field < 0 ? QStringView() : m_rows.text(m_order[row], field);
}

QString ListGridModel::fieldText(int row, const QString &fieldName) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return text(row, m_rows.fieldIndex(fieldName)).toString();
}

int ListGridModel::findRow(const QString &fieldName, const QString &value) const
{
    const int field = m_rows.fieldIndex(fieldName);
    if (field < 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (text(row, field).compare(value, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int ListGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int ListGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int field = m_fieldOfColumn.at(index.column());
    if (role == Qt::DisplayRole)
        return text(index.row(), field).toString();
    if (role == Qt::TextAlignmentRole && field >= 0 && m_rows.isNumeric(field))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

void ListGridModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rowsBefore;
    rowsBefore.reserve(before.size());
    for (const QModelIndex &index : before)
        rowsBefore.push_back(m_order[index.row()]);
    applySort();
    if (!before.isEmpty()) {
        std::vector<int> gridRow(m_order.size());
        for (int row = 0; row < int(m_order.size()); ++row)
            gridRow[m_order[row]] = row;
        QModelIndexList after;
        for (std::size_t i = 0; i < rowsBefore.size(); ++i)
            after << index(gridRow[rowsBefore[i]], before.at(i).column());
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListGridModel::applySort()
{
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_sortColumn < 0 || m_sortColumn >= m_columns.size() || m_fieldOfColumn.at(m_sortColumn) < 0)
        return;
    const int field = m_fieldOfColumn.at(m_sortColumn);
    const int rows = int(m_order.size());
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Numbers sort as numbers, everything else as text without regard to
    // case; empty values come first.
    if (m_rows.isNumeric(field)) {
        std::vector<double> keys(rows);
        for (int row = 0; row < rows; ++row)
            keys[row] = m_rows.isNull(row, field) ? -std::numeric_limits<double>::infinity()
                                                  : m_rows.text(row, field).toDouble();
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](int a, int b) { return descending ? keys[b] < keys[a] : keys[a] < keys[b]; });
        return;
    }
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = m_rows.text(a, field).compare(m_rows.text(b, field), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
}

QStringList ListGridModel::mimeTypes() const
{
    return {mimeType};
}

QMimeData *ListGridModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const QString id = fieldText(indexes.first().row(), idField);
    if (id.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(mimeType, m_dragToken + '\n' + id.toUtf8());
    return data;
}

QString ListGridModel::recordIdOf(const QMimeData *data, const QByteArray &dragToken)
{
    if (!data || !data->hasFormat(mimeType))
        return {};
    const QByteArray payload = data->data(mimeType);
    const qsizetype split = payload.indexOf('\n');
    if (split < 0 || payload.left(split) != dragToken)
        return {};
    return QString::fromUtf8(payload.mid(split + 1));
}
