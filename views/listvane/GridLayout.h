#pragma once

#include "GridColumn.h"

#include <QList>

class QTableView;
class ListGridModel;

namespace Vel {
class SqlConnection;
}

// The list grid's columns as the column dictionary keeps them.
class GridLayout
{
public:
    GridLayout(Vel::SqlConnection *connection, const QString &tableName);

    // The dictionary's columns in their stored order: every one for b_other,
    // else the visible ones. Read once for the process, until the catalogue
    // is forgotten.
    QList<GridColumn> load();
    // Puts the columns into the grid: widths, visibility and the sort state
    // of the first sorted column.
    static void apply(QTableView *grid, const ListGridModel &model);
    // Writes position (10, 11, ... in the grid's order), visibility, width
    // and sort state of every column; stops at the first failing statement.
    // The next window reads the layout afresh.
    void save(const QTableView *grid, const ListGridModel &model);

private:
    QList<GridColumn> read();

    Vel::SqlConnection *m_connection;
    QString m_tableName;
};
