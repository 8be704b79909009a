/*
 * Moves grid layouts between s_groupcollib and a table view. visible reads a set in stored order,
 * gridColumns reduces it to what the grid model takes, and apply puts widths and visibility on the
 * header; SaveGroupGridLayout writes the header's present state back. The column list ties both
 * directions together: its index is the header's logical section, so saving needs the same list,
 * in the same order, that was shown.
 */
#include "GroupColumns.h"

#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QHeaderView>
#include <QTableView>

QList<GroupColumn> GroupColumns::visible(Vel::SqlConnection *connection, const QString &source, const QString &set)
{
    Vel::SqlQuery q(connection);
    q.setSql(QStringLiteral("select * from s_groupcollib where col_table=:col_table and col_group=:col_group"
                            " and col_visible=:col_visible order by col_position"));
    q.paramByName(QStringLiteral("col_table")).setString(source);
    q.paramByName(QStringLiteral("col_group")).setString(set);
    // -1 marks a shown column; SaveGroupGridLayout writes the same value, and 0 for a hidden one.
    q.paramByName(QStringLiteral("col_visible")).setInteger(-1);
    q.open();
    QList<GroupColumn> columns;
    for (q.first(); !q.eof(); q.next()) {
        GroupColumn column;
        column.grid.field = q.fieldByName(QStringLiteral("col_field")).asString();
        column.grid.caption = q.fieldByName(QStringLiteral("col_caption")).asString();
        column.grid.width = int(q.fieldByName(QStringLiteral("col_width")).asInteger());
        column.grid.visible = true;
        column.showSummary = q.fieldByName(QStringLiteral("col_showsummary")).asBool();
        columns << column;
    }
    return columns;
}

QList<QueryGridColumn> GroupColumns::gridColumns(const QList<GroupColumn> &columns)
{
    QList<QueryGridColumn> grid;
    for (const GroupColumn &column : columns)
        grid << column.grid;
    return grid;
}

void GroupColumns::apply(QTableView *grid, const QList<QueryGridColumn> &columns)
{
    apply(grid->horizontalHeader(), columns);
}

void GroupColumns::apply(QHeaderView *header, const QList<QueryGridColumn> &columns)
{
    // The model must already hold these columns, because the header ignores sizes for sections it
    // does not have.
    for (int c = 0; c < columns.size(); ++c) {
        header->resizeSection(c, columns.at(c).width);
        header->setSectionHidden(c, !columns.at(c).visible);
    }
}

// Only the rows of this set: the other sets of the source keep their own
// order and widths.
void GroupColumns::SaveGroupGridLayout(Vel::SqlConnection *connection, const QString &module, const QString &source,
                                       const QString &set, QTableView *grid, const QList<QueryGridColumn> &columns)
{
    // Asked before the transaction opens, so a refusal has nothing to roll back.
    if (!RightsGate(*connection).mayDo(module, RightsGate::Action::Change, grid->window()))
        return;
    const QHeaderView *header = grid->horizontalHeader();
    Vel::SqlQuery q(connection);
    // One statement serves the whole loop, which rebinds its parameters for each column. It only
    // updates: a field without a row in the set is not added.
    q.setSql(QStringLiteral("UPDATE  s_groupcollib set col_Position=:col_Position,col_visible=:col_visible,"
                            "col_width=:col_width,col_sorted=:col_sorted where col_table=:col_table"
                            " and col_group=:col_group and col_field=:col_field"));
    int written = 0;
    // All columns are stored or none; a failure halfway would otherwise leave old and new
    // positions mixed in the set.
    connection->beginTransaction();
    try {
        for (int c = 0; c < columns.size(); ++c) {
            // 0 is unsorted, 1 ascending, 2 descending. The header has one sort section, so at
            // most one column gets a mark.
            int sorted = 0;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
                sorted = header->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : 2;
            // c stays with the column when the user drags it, while the visual index follows the
            // place: a column dragged to the front has index 0 and is stored as 10.
            q.paramByName(QStringLiteral("col_Position")).setInteger(header->visualIndex(c) + 10);
            q.paramByName(QStringLiteral("col_visible")).setInteger(grid->isColumnHidden(c) ? 0 : -1);
            // A hidden column measures 0 in the grid. Its earlier width is stored instead, so that
            // it has a usable width when shown again.
            q.paramByName(QStringLiteral("col_width")).setInteger(grid->isColumnHidden(c) ? columns.at(c).width
                                                                                          : grid->columnWidth(c));
            q.paramByName(QStringLiteral("col_sorted")).setInteger(sorted);
            q.paramByName(QStringLiteral("col_table")).setString(source);
            q.paramByName(QStringLiteral("col_group")).setString(set);
            q.paramByName(QStringLiteral("col_field")).setString(columns.at(c).field);
            written += q.execSql();
        }
        connection->commit();
    } catch (...) {
        connection->rollback();
        throw;
    }
    // An empty column list also arrives here with zero, after a commit without changes.
    if (written > 0)
        Vel::DialogService::information(QStringLiteral("设定成功!"), grid->window());
    else
        Vel::DialogService::information(QStringLiteral("没有可保存的列设定，未作更改。"), grid->window());
}
