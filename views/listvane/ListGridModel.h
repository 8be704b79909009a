#pragma once

#include "GridColumn.h"
#include "ListRows.h"

#include <QAbstractTableModel>
#include <QByteArray>

#include <functional>
#include <vector>

class QSqlQuery;

// The list grid's rows: the rows of the last listing in the columns of the
// dictionary, sorted by index so that 100,000 rows stay quick to sort and
// scroll. Rows can be dragged; the drag carries the row's B_ID and the token
// of the window it came from.
class ListGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static const QString mimeType;

    explicit ListGridModel(const QByteArray &dragToken, QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    // Drops the rows, then reads those of the cursor that run returns; the
    // list stays empty when run or the reading throws.
    void reload(const std::function<QSqlQuery()> &run);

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
    QStringView text(int row, int field) const;
    void mapFields();
    void applySort();

    QByteArray m_dragToken;
    ListRows m_rows;
    QList<GridColumn> m_columns;
    QList<int> m_fieldOfColumn; // field of the rows per grid column, -1 when absent
    std::vector<int> m_order;   // row of m_rows per grid row
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
