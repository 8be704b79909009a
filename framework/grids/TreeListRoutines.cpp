/*
 * Carries column settings between a tree list and the table s_columnlib, and holds the row
 * commands for tree lists. ApplyColumnLayout reads the rows that SaveColumnLayout updates, matched
 * by table name and column name. Both borrow the data module's q_tmp and close it before setting
 * their own statement, so a result that a caller still had open there is lost. The row commands
 * close the editor before they change any rows.
 */
#include "TreeListRoutines.h"

#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

void ApplyColumnLayout(const QString &TableName, Vel::TreeList *TreeList)
{
    Vel::SqlQuery *q = DMObj->q_tmp;
    q->close();
    q->setSql(QStringLiteral("select * from s_columnlib where col_tablename=:col_tablename order by col_position"));
    q->paramByName(QStringLiteral("col_tablename")).setString(TableName);
    q->open();
    // Stored positions start at 10: in ascending order each named column goes
    // to the end, so the display order follows col_position.
    for (q->first(); !q->eof(); q->next()) {
        Vel::TreeListColumn *column = TreeList->columnByName(q->fieldByName(QStringLiteral("col_fieldname")).asString());
        if (!column)
            continue;
        column->setCaption(q->fieldByName(QStringLiteral("col_caption")).asString());
        column->setWidth(int(q->fieldByName(QStringLiteral("col_width")).asInteger()));
        column->setVisible(q->fieldByName(QStringLiteral("col_visible")).asBool());
        // With rows C=10, A=11, B=12 on a grid of these three columns, C goes to the end, then A
        // behind it, then B, which leaves C, A, B. Without the order by, the result would depend
        // on the order of the rows.
        column->setDisplayPosition(int(q->fieldByName(QStringLiteral("col_position")).asInteger()));
    }
    q->close();
}

void SaveColumnLayout(const QString &TableName, Vel::TreeList *TreeList)
{
    // The list windows keep the dictionary's layouts until it is forgotten.
    Vel::SqlConnection::forgetCatalogue();
    Vel::SqlQuery *q = DMObj->q_tmp;
    q->close();
    // Set once for the whole loop; only the parameter values change from column to column.
    q->setSql(QStringLiteral("UPDATE  s_columnlib set col_Position=:col_Position,col_Visible=:col_Visible,"
                             "col_width=:col_width where col_TableName=:col_TableName and col_FieldName=:col_FieldName"));
    // The display order is what the user arranged; its index is the position.
    const QList<Vel::TreeListColumn *> ordered = TreeList->columnsInDisplayOrder();
    for (int position = 0; position < ordered.size(); ++position) {
        const Vel::TreeListColumn *column = ordered.at(position);
        // The first column gets 10, the second 11; ApplyColumnLayout counts on stored positions
        // lying this high.
        q->paramByName(QStringLiteral("col_Position")).setInteger(position + 10);
        // Shown is stored as -1 and hidden as 0; ApplyColumnLayout reads the value back with
        // asBool.
        q->paramByName(QStringLiteral("col_Visible")).setInteger(column->isVisible() ? -1 : 0);
        q->paramByName(QStringLiteral("col_width")).setInteger(column->width());
        q->paramByName(QStringLiteral("col_TableName")).setString(TableName);
        q->paramByName(QStringLiteral("col_FieldName")).setString(column->name());
        // An update only: a column without a dictionary row matches nothing and gets no row by
        // being saved.
        q->execSql();
    }
    Vel::DialogService::information(QStringLiteral("设定成功!"), TreeList->window());
}

// The numbers are plain cell text and do not follow later changes; the row commands below leave
// them alone, so call this again after moving, inserting or deleting rows.
void RenumberColumn(Vel::TreeListColumn *Column, Vel::TreeList *TreeList)
{
    if (!Column)
        return;
    for (int row = 0; row < TreeList->rowCount(); ++row)
        TreeList->setCell(row, Column->index(), QString::number(row + 1));
}

void AppendNode(Vel::TreeList *TreeList)
{
    TreeList->closeEditor();
    const int row = TreeList->appendRow();
    TreeList->setFocusedRow(row);
    // When every column is read-only the loop ends without a hit and the focused column stays as
    // it was.
    for (Vel::TreeListColumn *column : TreeList->columnsInDisplayOrder(true)) {
        if (!column->isReadOnly()) {
            TreeList->setFocusedColumn(column);
            break;
        }
    }
}

void MoveNodeUp(Vel::TreeList *TreeList)
{
    const int row = TreeList->focusedRow();
    // Covers both the top row, 0, and no focused row, which is negative.
    if (row <= 0)
        return;
    TreeList->closeEditor();
    TreeList->moveRow(row, row - 1);
    // The focus goes with the row, so repeated calls carry the same row further up.
    TreeList->setFocusedRow(row - 1);
}

void InsertNode(Vel::TreeList *TreeList)
{
    TreeList->closeEditor();
    const int row = TreeList->focusedRow();
    // With the focus on row 2 the new row becomes 2 and the old one moves to 3; with no focus in a
    // grid of four rows it becomes row 4, at the end.
    const int at = row < 0 ? TreeList->rowCount() : row;
    TreeList->insertRow(at);
    TreeList->setFocusedRow(at);
}

void MoveNodeDown(Vel::TreeList *TreeList)
{
    const int row = TreeList->focusedRow();
    // In a grid of three rows, row 2 is the last and stays; an empty grid ends here as well.
    if (row < 0 || row >= TreeList->rowCount() - 1)
        return;
    TreeList->closeEditor();
    TreeList->moveRow(row, row + 1);
    TreeList->setFocusedRow(row + 1);
}

// Sets no focus afterwards; which row has it then is left to the tree list.
void DeleteFocusedNode(Vel::TreeList *TreeList)
{
    const int row = TreeList->focusedRow();
    if (row < 0)
        return;
    TreeList->closeEditor();
    TreeList->removeRow(row);
}
