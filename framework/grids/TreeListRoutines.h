#pragma once

#include <QString>

namespace Vel {
class TreeList;
class TreeListColumn;
} // namespace Vel

// Grid routines of the routine library. The layout routines work on the
// module's current data module (DMObj) and its q_tmp; with none alive, and
// on database errors, they throw to the caller.

// Captions, widths, visibility and display order of TreeList's columns from
// the column dictionary rows of TableName. Rows naming no column are skipped;
// columns without a row keep their design.
void ApplyColumnLayout(const QString &TableName, Vel::TreeList *TreeList);

// Writes display order (position + 10), visibility and width of every column
// back into the dictionary rows of TableName, then says "设定成功!".
void SaveColumnLayout(const QString &TableName, Vel::TreeList *TreeList);

// Writes 1, 2, 3 ... into Column of the rows, in row order.
void RenumberColumn(Vel::TreeListColumn *Column, Vel::TreeList *TreeList);

// Appends an empty row and focuses its first editable column.
void AppendNode(Vel::TreeList *TreeList);

// Row commands on the focused row; without one (or at the edge) they do
// nothing, except InsertNode, which then appends a row.
void MoveNodeUp(Vel::TreeList *TreeList);
void InsertNode(Vel::TreeList *TreeList);
void MoveNodeDown(Vel::TreeList *TreeList);
void DeleteFocusedNode(Vel::TreeList *TreeList);
