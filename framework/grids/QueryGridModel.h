// framework/grids: read-only grids over queries, the category tree, column settings, the grid routines.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <memory>

namespace Vel {
class ResultRows;
class SqlField;
class SqlQuery;
} // namespace Vel

// One column of a grid over a query result: the field it shows.
struct QueryGridColumn
{
    QString field;
    QString caption;
    int width = 80;
    bool visible = true;
};

// A read-only grid's rows: the rows of a query, in the order the database
// returned them, under configured columns (the selection lists, the price
// search, the statistics). Cells are turned into text only when they are
// shown, so a long list costs what the query holds.
class QueryGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    QueryGridModel(Vel::SqlQuery *listQuery, QObject *parent = nullptr);
    // Over a result read whole into a store (the selection lists).
    QueryGridModel(const Vel::ResultRows *rows, QObject *parent = nullptr);
    ~QueryGridModel() override;

    void setColumns(const QList<QueryGridColumn> &columns);
    const QList<QueryGridColumn> &columns() const { return m_columns; }
    // Call around every open or close of the list query.
    void beginReload();
    void endReload();

    // A field of a row of the result; throws Vel::DatabaseError when the
    // result has no such field.
    Vel::SqlField field(int row, const QString &fieldName) const;
    // The first row whose field equals value without regard to case; -1 if none.
    int findRow(const QString &fieldName, const QString &value) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    class Rows;
    class QueryRows;
    class StoredRows;

    void mapFields();

    std::unique_ptr<const Rows> m_rows;
    QList<QueryGridColumn> m_columns;
    QList<int> m_fieldOfColumn; // field of the result per column, -1 when absent
};
