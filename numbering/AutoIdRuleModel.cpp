/*
 * Holds the rule rows in memory and lays unsaved edits over them. load copies the query's rows;
 * setData puts changes into m_pending only, and value prefers those to the stored ones, so data
 * shows an edit at once. post turns the pending columns of one row into an update statement and
 * then merges them into m_rows, while discard drops them. Rows are identified by their number in
 * m_rows, and TableName is the key in the database.
 */
#include "AutoIdRuleModel.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

namespace {

// The database field and the UTF-8 header text of one column. The table below is indexed by the
// Column enum, so both must keep the same order.
struct ColumnSpec
{
    const char *field;
    const char *caption;
};

// In the grid's order; TableName and Auto stay hidden.
constexpr ColumnSpec Columns[AutoIdRuleModel::ColumnCount] = {
    {"TableName", ""},
    {"ModuleName", "模块名称"},
    {"qz", "前缀"},
    {"zz", "中缀"},
    {"hz", "后缀"},
    {"Auto", "自动编号"},
    {"AutoFormat", "自动编号样式"},
    {"wz", "尾缀"},
    {"DatePos", "日期位置"},
    {"used", "是否自动编号"},
};

// Flags are stored as -1/0.
int flagValue(bool on)
{
    return on ? -1 : 0;
}

} // namespace

AutoIdRuleModel::AutoIdRuleModel(Vel::SqlQuery *update, QObject *parent)
    : QAbstractTableModel(parent)
    , m_update(update)
{
}

QString AutoIdRuleModel::fieldName(int column)
{
    // No range check: column must be below ColumnCount. The name also serves as the parameter name
    // in post.
    return QString::fromLatin1(Columns[column].field);
}

bool AutoIdRuleModel::isHidden(int column)
{
    return column == TableName || column == Auto;
}

void AutoIdRuleModel::load(const Vel::SqlQuery &view)
{
    beginResetModel();
    m_rows.clear();
    // Pending edits are keyed by row number and would attach themselves to other records after a
    // reload.
    m_pending.clear();
    // Fields are looked up once for all rows. One that the query lacks has a negative index and
    // yields null values.
    QList<int> sourceColumns;
    for (int c = 0; c < ColumnCount; ++c)
        sourceColumns << view.fieldIndex(fieldName(c));
    for (int r = 0; r < view.recordCount(); ++r) {
        QList<QVariant> row;
        for (int source : sourceColumns)
            row << (source < 0 ? QVariant() : view.value(r, source));
        m_rows << row;
    }
    endResetModel();
}

int AutoIdRuleModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AutoIdRuleModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AutoIdRuleModel::value(int row, int column) const
{
    const auto pending = m_pending.constFind(row);
    if (pending != m_pending.cend() && pending->contains(column))
        return pending->value(column);
    return m_rows.at(row).at(column);
}

QVariant AutoIdRuleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant v = value(index.row(), index.column());
    // This column answers with a tick alone; without the early return the grid would show -1 or 0
    // beside it.
    if (index.column() == Used) {
        if (role == Qt::CheckStateRole)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return v.toString();
    return {};
}

bool AutoIdRuleModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Applies the rules of flags here too, so that a direct call cannot change a read-only model
    // or the key column.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant stored;
    if (index.column() == Used) {
        if (role != Qt::CheckStateRole)
            return false;
        stored = flagValue(value.value<Qt::CheckState>() == Qt::Checked);
    } else {
        if (role != Qt::EditRole)
            return false;
        stored = value.toString();
    }
    // Compares with the value on show, a pending one included. An unchanged cell counts as success
    // but does not make the row pending.
    if (stored == this->value(index.row(), index.column()))
        return true;
    m_pending[index.row()].insert(index.column(), stored);
    emit dataChanged(index, index, {role, Qt::DisplayRole});
    return true;
}

Qt::ItemFlags AutoIdRuleModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // TableName is the key in the where clause of post and therefore stays fixed.
    if (m_readOnly || index.column() == TableName)
        return base;
    if (index.column() == Used)
        return base | Qt::ItemIsUserCheckable;
    return base | Qt::ItemIsEditable;
}

QVariant AutoIdRuleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(Columns[section].caption);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void AutoIdRuleModel::post(int row)
{
    const auto pending = m_pending.constFind(row);
    if (pending == m_pending.cend())
        return;

    // With qz and used pending, the statement sets qz=:qz, used=:used and LastNo=NULL. The hash
    // gives the columns in no fixed order, which is harmless as parameters are bound by name.
    QStringList assignments;
    bool movesNumber = false;
    for (auto it = pending->cbegin(); it != pending->cend(); ++it) {
        assignments << QStringLiteral("%1=:%1").arg(fieldName(it.key()));
        // Relies on the enum order: Qz, Zz, Hz, AutoFormat and Wz reset the counter, while Auto
        // lies in the range but is left out.
        movesNumber = movesNumber || (it.key() >= Qz && it.key() <= Wz && it.key() != Auto);
    }
    // The counter counts running numbers at the old place; the next number
    // scans the keys again.
    if (movesNumber)
        assignments << QStringLiteral("LastNo=NULL");
    m_update->setSql(QStringLiteral("update s_AutoID set %1 where TableName=:OldTableName")
                         .arg(assignments.join(u',')));
    for (auto it = pending->cbegin(); it != pending->cend(); ++it) {
        Vel::SqlParam &p = m_update->paramByName(fieldName(it.key()));
        if (it.key() == Used)
            p.setInteger(it.value().toInt());
        else
            p.setString(it.value().toString());
    }
    m_update->paramByName(QStringLiteral("OldTableName")).setString(m_rows.at(row).at(TableName).toString());
    // An exception here skips the merge below, which is what keeps the edits pending.
    m_update->execSql();

    // The merge must precede the removal, because pending points into m_pending. No dataChanged is
    // needed, as the cells already show these values.
    for (auto it = pending->cbegin(); it != pending->cend(); ++it)
        m_rows[row][it.key()] = it.value();
    m_pending.remove(row);
}

void AutoIdRuleModel::discard(int row)
{
    if (!m_pending.remove(row))
        return;
    // The whole row is announced, since the stored values come back into view in whichever columns
    // were edited.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}
