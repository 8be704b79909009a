/*
 * Carries a list grid's column settings between the s_columnlib table and the view. The columns
 * from load() reach apply() through the model, and save() writes back what the header shows by
 * then. Both match model columns to header sections by logical index, so the model must hold the
 * grid's columns in the same order.
 */
#include "GridLayout.h"

#include "ListGridModel.h"

#include <framework/data/SystemTables.h>

#include <platform/connection/CatalogueCache.h>
#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

#include <QHeaderView>
#include <QTableView>

GridLayout::GridLayout(Vel::SqlConnection *connection, const QString &tableName)
    : m_connection(connection)
    , m_tableName(tableName)
{
}

QList<GridColumn> GridLayout::load()
{
    // Static, so one cache serves every GridLayout object, and read() runs only when a table's
    // layout is not held yet.
    static Vel::CatalogueCache<QList<GridColumn>> layouts;
    return layouts.value(*m_connection, m_tableName, [this] { return read(); });
}

QList<GridColumn> GridLayout::read()
{
    Vel::SqlQuery q(m_connection);
    // For any other table a column saved as hidden is not loaded again, so a later save() leaves
    // its dictionary row alone.
    if (m_tableName.toUpper() == QLatin1String("B_OTHER"))
        q.setSql(QStringLiteral("select * from s_columnlib where col_TableName=:col_TableName  order by col_position"));
    else
        q.setSql(QStringLiteral("select * from s_columnlib where col_TableName=:col_TableName and col_visible<>0"
                                " order by col_Position"));
    q.paramByName(QStringLiteral("col_TableName")).setString(m_tableName);
    q.open();
    QList<GridColumn> columns;
    for (q.first(); !q.eof(); q.next()) {
        GridColumn column;
        column.fieldName = q.fieldByName(QStringLiteral("col_FieldName")).asString();
        // A secret column skipped here never reaches the model, so save() does not touch its row
        // either.
        if (SystemTables::isSecret(m_tableName, column.fieldName))
            continue;
        column.caption = q.fieldByName(QStringLiteral("col_caption")).asString();
        column.width = int(q.fieldByName(QStringLiteral("col_width")).asInteger());
        column.sorted = int(q.fieldByName(QStringLiteral("col_sorted")).asInteger());
        column.visible = q.fieldByName(QStringLiteral("col_visible")).asBool();
        column.summed = q.fieldByName(QStringLiteral("col_showsummary")).asBool();
        const Vel::SqlField decimals = q.fieldByName(QStringLiteral("col_decimals"));
        // NULL must not turn into 0, which would show numbers without decimal places.
        column.decimals = decimals.isNull() ? -1 : int(decimals.asInteger());
        columns << column;
    }
    return columns;
}

void GridLayout::apply(QTableView *grid, const ListGridModel &model)
{
    QHeaderView *header = grid->horizontalHeader();
    // Cleared first because the loop reads a section below 0 as "no sorted column found yet"; an
    // indicator left from before would block the stored one. With stored sort values 0, 2, 1 the
    // second column gets the ascending indicator and the third is passed over.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    const QList<GridColumn> &columns = model.columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = columns.at(i);
        grid->setColumnWidth(i, column.width);
        grid->setColumnHidden(i, !column.visible);
        if (column.sorted != GridColumn::Unsorted && header->sortIndicatorSection() < 0)
            header->setSortIndicator(i, column.sorted == GridColumn::Ascending ? Qt::AscendingOrder
                                                                               : Qt::DescendingOrder);
    }
}

void GridLayout::save(const QTableView *grid, const ListGridModel &model)
{
    // Whatever part of it gets written, no window may go on with the old.
    Vel::SqlConnection::forgetCatalogue();
    const QHeaderView *header = grid->horizontalHeader();
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("UPDATE  s_columnlib set col_Position=:col_Position,col_Visible=:col_Visible,"
                            "col_width=:col_width,col_sorted=:col_sorted"
                            " where col_TableName=:col_TableName and col_FieldName=:col_FieldName"));
    for (int visual = 0; visual < header->count(); ++visual) {
        // The loop runs in screen order while the model keeps its own. A column dragged from third
        // place to first has visual 0 and logical 2, and is stored with position 10.
        const int logical = header->logicalIndex(visual);
        const GridColumn &column = model.columns().at(logical);
        const bool hidden = header->isSectionHidden(logical);
        int sorted = GridColumn::Unsorted;
        // The header has a single indicator, so at most one column is stored as sorted and the
        // others are reset to Unsorted.
        if (header->sortIndicatorSection() == logical)
            sorted = header->sortIndicatorOrder() == Qt::AscendingOrder ? GridColumn::Ascending : GridColumn::Descending;
        q.paramByName(QStringLiteral("col_Position")).setInteger(visual + 10);
        q.paramByName(QStringLiteral("col_Visible")).setInteger(hidden ? 0 : -1);
        // A hidden column has no width on screen; it keeps its stored one.
        q.paramByName(QStringLiteral("col_width")).setInteger(hidden ? column.width : header->sectionSize(logical));
        q.paramByName(QStringLiteral("col_sorted")).setInteger(sorted);
        q.paramByName(QStringLiteral("col_TableName")).setString(m_tableName);
        q.paramByName(QStringLiteral("col_FieldName")).setString(column.fieldName);
        q.execSql();
    }
}
