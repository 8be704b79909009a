#pragma once

#include "SelectionConfig.h"

#include <QAbstractTableModel>
#include <QList>

namespace Vel {
class SqlField;
class SqlQuery;
} // namespace Vel

// The selection grid's rows: the rows of the list query, in the order the
// database returned them, under the view's columns. Cells are turned into
// text only when they are shown, so a long list costs what the query holds.
class SelectionModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    SelectionModel(Vel::SqlQuery *listQuery, QObject *parent = nullptr);

    void setColumns(const QList<SelectionColumn> &columns);
    const QList<SelectionColumn> &columns() const { return m_columns; }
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
    void mapFields();

    Vel::SqlQuery *m_query;
    QList<SelectionColumn> m_columns;
    QList<int> m_fieldOfColumn; // field of the result per column, -1 when absent
};
