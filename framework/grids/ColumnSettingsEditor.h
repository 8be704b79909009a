#pragma once

#include <QList>
#include <QString>

#include <utility>

class QAbstractButton;
class QTableWidget;
class QWidget;

namespace Vel {
class SqlConnection;
}

// The rows of one column set of a column-settings table (s_selectcolumnlib,
// s_groupcollib) in an editable grid: one grid row per stored column, named
// by col_field. Edits stay in the grid until store() writes every row in one
// transaction; numbers are checked first. Every user sees these settings, so
// writing them takes the full right on the module they belong to; below it
// the grid is read-only.
class ColumnSettingsEditor
{
public:
    enum class Kind {
        Hidden, // loaded, not shown, not written
        Field,  // the stored column's name (col_field): shown, read-only
        Text,
        Number, // a whole number of at least 0
        Check,  // a flag (-1/0) as a check box
    };
    struct Column
    {
        QString field;
        QString caption;
        Kind kind;
        int width;
    };

    // table and the names of keys and columns are the program's own; the key
    // values are bound. module: whose right a write takes.
    ColumnSettingsEditor(QTableWidget *grid, const QString &table,
                         const QList<std::pair<QString, QString>> &keys, const QList<Column> &columns,
                         const QString &module);

    // Fills the grid with the column set's rows in their stored order.
    // Unless the user may write them, the grid is read-only, confirm is off
    // and the window's title says so.
    void load(Vel::SqlConnection *connection, QAbstractButton *confirm);
    // Writes every row; false (after telling the user) when the user may
    // not, a cell is no number or the database refused, and then nothing is
    // written.
    bool store(Vel::SqlConnection *connection, QWidget *messageParent);

private:
    QString whereClause() const;

    QTableWidget *m_grid;
    QString m_table;
    QList<std::pair<QString, QString>> m_keys;
    QList<Column> m_columns;
    QString m_module;
    bool m_writable = false;
};
