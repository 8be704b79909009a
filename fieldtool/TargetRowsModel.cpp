/*
 * Holds a copy of a query result for a grid and writes edited cells through to the database.
 * setRows() reads the records into memory and looks up the target's two identifying columns;
 * flags() allows editing only when both were found, and setData() uses their values to address the
 * record. The stored cell changes only after the write succeeded, so the grid keeps the old value
 * when the database refuses.
 */
#include "TargetRowsModel.h"

#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

TargetRowsModel::TargetRowsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TargetRowsModel::setRows(const Vel::SqlQuery &query, const std::optional<DictionaryTarget> &target)
{
    beginResetModel();
    m_fields = query.fieldNames();
    m_rows.clear();
    for (int r = 0; r < query.recordCount(); ++r) {
        QList<QVariant> row;
        for (int c = 0; c < query.fieldCount(); ++c)
            row << query.value(r, c);
        m_rows << row;
    }
    m_target = target;
    // The result may lack either column; -1 then keeps every cell read-only, since a row could not
    // be addressed.
    m_nameColumn = target ? fieldIndex(target->nameField()) : -1;
    m_keyColumn = target ? fieldIndex(target->keyField()) : -1;
    endResetModel();
}

void TargetRowsModel::clear()
{
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    m_target.reset();
    m_nameColumn = m_keyColumn = -1;
    endResetModel();
}

int TargetRowsModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TargetRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TargetRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TargetRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant &value = m_rows.at(index.row()).at(index.column());
    return value.isNull() ? QVariant(QString()) : value;
}

QVariant TargetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? QVariant(m_fields.value(section)) : QVariant(section + 1);
}

Qt::ItemFlags TargetRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_target && m_nameColumn >= 0 && m_keyColumn >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TargetRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QList<QVariant> &row = m_rows[index.row()];
    // data() shows NULL as empty text, and a null value converts to an empty string here too, so
    // leaving a NULL cell untouched writes nothing.
    if (row.at(index.column()).toString() == value.toString())
        return true;
    try {
        // The name and key are taken from the row before it changes, so editing one of those two
        // cells still addresses the record by its old value.
        m_target->setValue(m_fields.at(index.column()), value, row.at(m_nameColumn).toString(),
                           row.at(m_keyColumn).toString());
    } catch (const Vel::DatabaseError &e) {
        emit writeFailed(e.message());
        return false;
    }
    row[index.column()] = value.toString().isEmpty() ? QVariant() : value;
    emit dataChanged(index, index);
    return true;
}
