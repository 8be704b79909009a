#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QByteArray>

#include <functional>
#include <vector>

namespace Vel {
class SqlQuery;
}

// The list grid's rows: a view over the rows that the list query read, in
// the columns of the dictionary, sorted by index so that 100,000 rows stay
// quick to sort and scroll. Rows can be dragged; the drag carries the row's
// B_ID and the token of the window it came from.
class ListGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static const QString mimeType;

    ListGridModel(Vel::SqlQuery *query, const QByteArray &dragToken, QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    // Runs open (which opens the query) inside a model reset, so the grid
    // never sees rows that are going away; the rows stay empty when it throws.
    void reload(const std::function<void()> &open);

    // Text of a field in a grid row; empty when the result has no such field.
    QString fieldText(int row, const QString &fieldName) const;
    // The first grid row whose field equals value without regard to case; -1 if none.
    int findRow(const QString &fieldName, const QString &value) const;

    static QString recordIdOf(const QMimeData *data, const QByteArray &dragToken);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    QVariant value(int row, int field) const;
    void mapFields();
    void applySort();

    Vel::SqlQuery *m_query;
    QByteArray m_dragToken;
    QList<GridColumn> m_columns;
    QList<int> m_fieldOfColumn; // query field index per grid column, -1 when absent
    std::vector<int> m_order;   // query row per grid row
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
