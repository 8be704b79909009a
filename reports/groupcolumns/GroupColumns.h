#pragma once

#include <framework/grids/QueryGridModel.h>

#include <QList>
#include <QString>

class QHeaderView;
class QTableView;

namespace Vel {
class SqlConnection;
}

// One column of a column set of s_groupcollib.
struct GroupColumn
{
    QueryGridColumn grid;
    bool showSummary = false;
};

// The column sets of s_groupcollib: for a source table or view and a set
// name ("father", "b_id" or a statistics group), the columns of its grid.
class GroupColumns
{
public:
    // The visible columns of the set in their stored order.
    static QList<GroupColumn> visible(Vel::SqlConnection *connection, const QString &source, const QString &set);
    static QList<QueryGridColumn> gridColumns(const QList<GroupColumn> &columns);
    // Widths and visibility of the columns into the grid's header.
    static void apply(QTableView *grid, const QList<QueryGridColumn> &columns);
    static void apply(QHeaderView *header, const QList<QueryGridColumn> &columns);

    // Stores the grid's layout into the set's rows: position (10, 11, ...
    // in the order shown), visibility, width and sort state. Says
    // "设定成功!" when rows were written, else that nothing was stored.
    // The layout is every user's: without the full right on module nothing
    // is written and the user is told.
    static void SaveGroupGridLayout(Vel::SqlConnection *connection, const QString &module, const QString &source,
                                    const QString &set, QTableView *grid, const QList<QueryGridColumn> &columns);
};
