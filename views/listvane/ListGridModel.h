#pragma once

#include "GridColumn.h"

#include <platform/lists/PagedListModel.h>

#include <QByteArray>

// The list grid's rows: the listing in the columns of the dictionary, read a
// page at a time. Rows can be dragged; the drag carries the row's B_ID and
// the token of the window it came from.
class ListGridModel : public Vel::PagedListModel
{
    Q_OBJECT

public:
    static const QString mimeType;

    explicit ListGridModel(const QByteArray &dragToken, QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    static QString recordIdOf(const QMimeData *data, const QByteArray &dragToken);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    QByteArray m_dragToken;
    QList<GridColumn> m_columns;
};
