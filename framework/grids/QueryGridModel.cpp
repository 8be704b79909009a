/*
 * Presents the rows of a query, or of a result already read into a store, as a read-only table
 * model. Both kinds of source sit behind one row interface in m_rows, so the rest of the model
 * does not ask which it has. mapFields resolves the configured columns to field numbers, and data
 * reads cells by those numbers instead of looking up names. The numbers fit only the result they
 * were taken from, so setColumns and endReload take them anew before the model reset ends.
 */
#include "QueryGridModel.h"

#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlField.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/FieldType.h>
#include <platform/values/ResultRows.h>

// What the grid reads of its result.
class QueryGridModel::Rows
{
public:
    virtual ~Rows() = default;
    virtual bool isActive() const = 0;
    virtual int count() const = 0;
    virtual int fieldIndex(const QString &name) const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual Vel::FieldType fieldType(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;
};

class QueryGridModel::QueryRows final : public Rows
{
public:
    explicit QueryRows(Vel::SqlQuery *query) : m_query(query) {}
    bool isActive() const override { return m_query->isActive(); }
    int count() const override { return m_query->recordCount(); }
    int fieldIndex(const QString &name) const override { return m_query->fieldIndex(name); }
    QString fieldName(int field) const override { return m_query->fieldName(field); }
    Vel::FieldType fieldType(int field) const override { return m_query->fieldType(field); }
    QVariant value(int row, int field) const override { return m_query->value(row, field); }

private:
    // Not owned: nothing here deletes it, so the query must live as long as the model reads from
    // it.
    Vel::SqlQuery *m_query;
};

class QueryGridModel::StoredRows final : public Rows
{
public:
    explicit StoredRows(const Vel::ResultRows *rows) : m_rows(rows) {}
    // A SELECT has columns; a store without any holds no result.
    bool isActive() const override { return m_rows->columnCount() > 0; }
    int count() const override { return m_rows->rowCount(); }
    int fieldIndex(const QString &name) const override { return m_rows->columnIndex(name); }
    // at() needs a number in range, so field and data turn a negative field number away before
    // they come here.
    QString fieldName(int field) const override { return m_rows->columnNames().at(field); }
    Vel::FieldType fieldType(int field) const override { return m_rows->columnTypes().at(field); }
    QVariant value(int row, int field) const override { return m_rows->value(row, field); }

private:
    // Borrowed too, and read anew for each cell, so the store must outlive the model and change
    // only inside a reset.
    const Vel::ResultRows *m_rows;
};

QueryGridModel::QueryGridModel(Vel::SqlQuery *listQuery, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::make_unique<QueryRows>(listQuery))
{
}

QueryGridModel::QueryGridModel(const Vel::ResultRows *rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::make_unique<StoredRows>(rows))
{
}

// Defaulted here and not in the header, where Rows is only declared: the unique_ptr needs the
// whole class to delete it.
QueryGridModel::~QueryGridModel() = default;

void QueryGridModel::setColumns(const QList<QueryGridColumn> &columns)
{
    // A full reset, since the number of columns may change; views drop their selection and
    // persistent indexes with it.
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
    // Before the reset ends, because views may read cells right after it and the old numbers could
    // point at other fields.
    mapFields();
    endResetModel();
}

// Columns code, name, price over a result with the fields name, code give 1, 0, -1; a closed
// source gives -1 throughout, and data leaves such columns empty.
void QueryGridModel::mapFields()
{
    m_fieldOfColumn.clear();
    for (const QueryGridColumn &column : std::as_const(m_columns))
        m_fieldOfColumn << (m_rows->isActive() ? m_rows->fieldIndex(column.field) : -1);
}

// The row goes to the source as given, so a -1 from findRow has to be caught by the caller first.
Vel::SqlField QueryGridModel::field(int row, const QString &fieldName) const
{
    const int index = m_rows->fieldIndex(fieldName);
    if (index < 0)
        throw Vel::DatabaseError(QStringLiteral("查询结果中没有字段 %1").arg(fieldName));
    return Vel::SqlField(m_rows->fieldName(index), m_rows->fieldType(index), m_rows->value(row, index));
}

int QueryGridModel::findRow(const QString &fieldName, const QString &value) const
{
    const int index = m_rows->isActive() ? m_rows->fieldIndex(fieldName) : -1;
    if (index < 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        // Compares the text of the raw value, which need not be the text that data shows for the
        // cell.
        if (m_rows->value(row, index).toString().compare(value, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int QueryGridModel::rowCount(const QModelIndex &parent) const
{
    // Rows of a table have no children, hence 0 under a valid parent.
    return parent.isValid() || !m_rows->isActive() ? 0 : m_rows->count();
}

int QueryGridModel::columnCount(const QModelIndex &parent) const
{
    // Taken from the settings, not the result, so the headings stay while the query is closed.
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryGridModel::data(const QModelIndex &index, int role) const
{
    const bool shown = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::TextAlignmentRole;
    if (!shown || !index.isValid())
        return {};
    // The default of -1 also covers a column number beyond the mapped ones.
    const int field = m_fieldOfColumn.value(index.column(), -1);
    if (field < 0)
        return {};
    // Figures stand to the right, as the sums in the footers under them.
    if (role == Qt::TextAlignmentRole)
        return Vel::isNumeric(m_rows->fieldType(field)) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // The value itself, for grouping, sorting and sums.
    if (role == Qt::EditRole)
        return m_rows->value(index.row(), field);
    return Vel::SqlField(QString(), m_rows->fieldType(field), m_rows->value(index.row(), field)).asString();
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    // Row headings and the remaining roles fall to Qt, which numbers the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
