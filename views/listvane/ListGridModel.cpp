#include "ListGridModel.h"

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QMimeData>
#include <QScopeGuard>

#include <algorithm>
#include <numeric>

const QString ListGridModel::mimeType = QStringLiteral("application/x-velmora-list-record");

namespace {

const QString idField = QStringLiteral("B_ID");

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

ListGridModel::ListGridModel(Vel::SqlQuery *query, const QByteArray &dragToken, QObject *parent)
    : QAbstractTableModel(parent)
    , m_query(query)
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

void ListGridModel::reload(const std::function<void()> &open)
{
    beginResetModel();
    const auto done = qScopeGuard([this] {
        mapFields();
        applySort();
        endResetModel();
    });
    open();
}

void ListGridModel::mapFields()
{
    m_fieldOfColumn.clear();
    for (const GridColumn &column : std::as_const(m_columns))
        m_fieldOfColumn << (m_query->isActive() ? m_query->fieldIndex(column.fieldName) : -1);
    m_order.resize(m_query->isActive() ? m_query->recordCount() : 0);
    std::iota(m_order.begin(), m_order.end(), 0);
}

QVariant ListGridModel::value(int row, int field) const
{
    return field < 0 ? QVariant() : m_query->value(m_order[row], field);
}

QString ListGridModel::fieldText(int row, const QString &fieldName) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return displayText(value(row, m_query->fieldIndex(fieldName)));
}

int ListGridModel::findRow(const QString &fieldName, const QString &text) const
{
    const int field = m_query->isActive() ? m_query->fieldIndex(fieldName) : -1;
    if (field < 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (displayText(value(row, field)).compare(text, Qt::CaseInsensitive) == 0)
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
    if (role == Qt::DisplayRole)
        return displayText(value(index.row(), m_fieldOfColumn.at(index.column())));
    if (role == Qt::TextAlignmentRole && isNumber(value(index.row(), m_fieldOfColumn.at(index.column()))))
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
        for (int i = 0; i < before.size(); ++i)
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
    // Keys are read once; numbers sort as numbers, everything else as text
    // without regard to case, empty values first.
    bool numeric = rows > 0;
    for (int row = 0; row < rows && numeric; ++row) {
        const QVariant v = m_query->value(row, field);
        numeric = v.isNull() || isNumber(v);
    }
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (numeric) {
        std::vector<double> keys(rows);
        for (int row = 0; row < rows; ++row)
            keys[row] = m_query->value(row, field).isNull() ? -std::numeric_limits<double>::infinity()
                                                             : m_query->value(row, field).toDouble();
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](int a, int b) { return descending ? keys[b] < keys[a] : keys[a] < keys[b]; });
        return;
    }
    std::vector<QString> keys(rows);
    for (int row = 0; row < rows; ++row)
        keys[row] = displayText(m_query->value(row, field));
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = keys[a].compare(keys[b], Qt::CaseInsensitive);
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
