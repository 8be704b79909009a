#include "QueryGridModel.h"

#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlField.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/FieldType.h>

QueryGridModel::QueryGridModel(Vel::SqlQuery *listQuery, QObject *parent)
    : QAbstractTableModel(parent)
    , m_query(listQuery)
{
}

void QueryGridModel::setColumns(const QList<QueryGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapFields();
    endResetModel();
}

void QueryGridModel::beginReload()
{
    beginResetModel();
}

void QueryGridModel::endReload()
{
    mapFields();
    endResetModel();
}

void QueryGridModel::mapFields()
{
    m_fieldOfColumn.clear();
    for (const QueryGridColumn &column : std::as_const(m_columns))
        m_fieldOfColumn << (m_query->isActive() ? m_query->fieldIndex(column.field) : -1);
}

Vel::SqlField QueryGridModel::field(int row, const QString &fieldName) const
{
    const int index = m_query->fieldIndex(fieldName);
    if (index < 0)
        throw Vel::DatabaseError(QStringLiteral("查询结果中没有字段 %1").arg(fieldName));
    return Vel::SqlField(m_query->fieldName(index), m_query->fieldType(index), m_query->value(row, index));
}

int QueryGridModel::findRow(const QString &fieldName, const QString &value) const
{
    const int index = m_query->isActive() ? m_query->fieldIndex(fieldName) : -1;
    if (index < 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_query->value(row, index).toString().compare(value, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int QueryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query->isActive() ? 0 : m_query->recordCount();
}

int QueryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryGridModel::data(const QModelIndex &index, int role) const
{
    const bool shown = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::TextAlignmentRole;
    if (!shown || !index.isValid())
        return {};
    const int field = m_fieldOfColumn.value(index.column(), -1);
    if (field < 0)
        return {};
    // Figures stand to the right, as the sums in the footers under them.
    if (role == Qt::TextAlignmentRole)
        return Vel::isNumeric(m_query->fieldType(field)) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // The value itself, for grouping, sorting and sums.
    if (role == Qt::EditRole)
        return m_query->value(index.row(), field);
    return Vel::SqlField(QString(), m_query->fieldType(field), m_query->value(index.row(), field)).asString();
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
