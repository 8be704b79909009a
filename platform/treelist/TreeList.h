// platform/treelist: the tree-list grid: named columns, in-place editors, button, check and pick columns, row commands.
#pragma once

#include "TreeListColumn.h"
#include <platform/core/PlatformExport.h>

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>

class QMenu;

namespace Vel {

class TreeListModel;

// The tree-list grid of the record forms, used as a flat list: rows (nodes)
// of text cells under named columns, in-place editing, button, check and
// pick-list columns, header sort, row commands and a pop-up menu.
//
// Columns come from code (addColumn) or from Qt Designer through the string
// list property columnSpecs, one entry per column:
//     "name|caption|flags"
// flags (blank separated, any order, all optional):
//     button check pick listonly hidden readonly width=NN color=#rrggbb
//     items=A;B;C number decimals=N
// e.g. "mx_wlid|货号|button width=90", "ct_ismain|主联系人|check hidden".
class VELMORA_PLATFORM_EXPORT TreeList : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QStringList columnSpecs READ columnSpecs WRITE setColumnSpecs)

public:
    explicit TreeList(QWidget *parent = nullptr);
    ~TreeList() override;

    // Columns.
    QStringList columnSpecs() const;
    void setColumnSpecs(const QStringList &specs); // replaces every column, empties the rows
    TreeListColumn *addColumn(const QString &name, const QString &caption = {},
                              TreeListColumn::Kind kind = TreeListColumn::Kind::Text);
    int columnCount() const;
    TreeListColumn *column(int index) const;
    QList<TreeListColumn *> columns() const;
    TreeListColumn *columnByName(const QString &name) const; // case-blind, null if none
    // Columns in display order; with visibleOnly, hidden ones left out.
    QList<TreeListColumn *> columnsInDisplayOrder(bool visibleOnly = false) const;

    // Rows.
    int rowCount() const;
    int appendRow(const QStringList &cells = {}); // returns the new row
    // Appends rows in one batch (one notification); returns the first new row.
    int appendRows(const QList<QStringList> &rows);
    void insertRow(int before, const QStringList &cells = {});
    void removeRow(int row);
    void moveRow(int from, int to); // to is the row's index afterwards
    void clear();                   // every row, columns stay

    // Cells; an unknown row or column reads empty and ignores writes.
    QString cell(int row, int column) const;
    QString cell(int row, const QString &columnName) const;
    void setCell(int row, int column, const QString &text);
    void setCell(int row, const QString &columnName, const QString &text);

    // Focus: -1 / null when there is none.
    int focusedRow() const;
    void setFocusedRow(int row);
    TreeListColumn *focusedColumn() const;
    void setFocusedColumn(TreeListColumn *column);

    // Commits the cell being edited, if any, and closes its editor.
    void closeEditor();
    bool isEditing() const;

    // Focuses the next editable visible cell in display order, the first of
    // the next row at the end of one; false at the end of the last row.
    bool focusNextEditableCell();

    // Fires the focused button column's editButtonClicked; false when the
    // focused cell is not in a button column (or nothing is focused).
    bool clickEditButton();
    // The row whose edit button is being handled: set while the handlers of
    // editButtonClicked run, -1 otherwise (a pick opened from elsewhere).
    int buttonRow() const { return m_buttonRow; }

    // Sorts the rows themselves by a column's texts (numbers as numbers).
    void sortRows(TreeListColumn *column, Qt::SortOrder order);

    // The pop-up menu shown on a right click; null removes it. Not owned.
    // One menu may serve several grids.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const;
    // The grid that last showed menu (before any showing, the grid it was
    // last given to); null for a menu of no grid.
    static TreeList *popupOwner(const QMenu *menu);

    // The grid that w is, or whose in-place editor w is; null otherwise.
    static TreeList *owningGrid(QWidget *w);

    // Widens each visible column of a grid that is narrower than its
    // caption, so no caption is cut; wider columns stay as they are.
    static void widenToCaptions(QTableView *grid);

    // Captions of four or more characters on two lines, for a grid of many
    // columns that should show them side by side.
    void setTwoLineCaptions(bool on);

    // Sizes each visible column to its caption and its widest shown text,
    // no text column wider than textLimit pixels: a longer text is cut with
    // "…" and shows whole in its tooltip. Measures every row: for short
    // lists, as pick dialogs show.
    void fitColumnsToContents(int textLimit);

signals:
    // A user changed a cell (editor committed or check toggled).
    void edited(int row, Vel::TreeListColumn *column);
    void focusedRowChanged(int row);
    // Rows were added, removed, moved or sorted: the place to renumber.
    void rowsChanged();
    // A selection dialog wrote the row's cells; edited() is not raised for
    // them, but the form's data changed.
    void picked(int row);

protected:
    // Enter and Tab commit the cell and move on to the next editable one.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class TreeListColumn;
    void onHeaderClicked(int section);
    void onSectionResized(int section, int oldSize, int newSize);

    TreeListModel *m_model;
    QPointer<TreeListColumn> m_sortColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QPersistentModelIndex m_editIndex;
    QPointer<QMenu> m_popupMenu;
    int m_buttonRow = -1;
};

} // namespace Vel
