/*
 * Loads one set of column settings into a table widget and writes the edited cells back. The
 * Column list drives both directions: index c is the same column in the grid, in the select list
 * and in the collected values. load creates the items that store reads, and locks the grid when
 * the user lacks the right; store checks all rows before it opens the transaction.
 */
#include "ColumnSettingsEditor.h"

#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

ColumnSettingsEditor::ColumnSettingsEditor(QTableWidget *grid, const QString &table,
                                           const QList<std::pair<QString, QString>> &keys,
                                           const QList<Column> &columns, const QString &module)
    : m_grid(grid)
    , m_table(table)
    , m_keys(keys)
    , m_columns(columns)
    , m_module(module)
{
    // store needs the one Field column to complete its where clause: with none, the statement
    // would end in "and =:". Release builds drop Q_ASSERT, so callers have to keep to this.
    Q_ASSERT(std::count_if(columns.cbegin(), columns.cend(), [](const Column &c) { return c.kind == Kind::Field; })
             == 1);
    m_grid->setColumnCount(int(m_columns.size()));
    for (int c = 0; c < m_columns.size(); ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(m_columns.at(c).caption));
        m_grid->setColumnWidth(c, m_columns.at(c).width);
        m_grid->setColumnHidden(c, m_columns.at(c).kind == Kind::Hidden);
    }
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

// Keys a and b give "a=:a and b=:b", and the values are bound under the same names. The key list
// must not be empty, and a key must not also be a written column, as both would share one
// parameter.
QString ColumnSettingsEditor::whereClause() const
{
    QStringList terms;
    for (const auto &key : m_keys)
        terms << key.first + QStringLiteral("=:") + key.first;
    return terms.join(QStringLiteral(" and "));
}

void ColumnSettingsEditor::load(Vel::SqlConnection *connection, QAbstractButton *confirm)
{
    m_writable = RightsGate(*connection).allows(m_module, RightsGate::Action::Change);
    confirm->setEnabled(m_writable);
    if (!m_writable) {
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QWidget *window = m_grid->window();
        window->setWindowTitle(window->windowTitle() + QStringLiteral("（只读）"));
    }
    QStringList fields;
    for (const Column &column : std::as_const(m_columns))
        fields << column.field;
    Vel::SqlQuery q(connection);
    q.setSql(QStringLiteral("select %1 from %2 where %3 order by col_position, col_field")
                 .arg(fields.join(QStringLiteral(", ")), m_table, whereClause()));
    for (const auto &key : std::as_const(m_keys))
        q.paramByName(key.first).setString(key.second);
    q.open();
    // The rows have to exist first, because setItem ignores a row outside the table.
    m_grid->setRowCount(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        const int row = q.currentRow();
        for (int c = 0; c < m_columns.size(); ++c) {
            auto *item = new QTableWidgetItem;
            switch (m_columns.at(c).kind) {
            case Kind::Check:
                // NoEditTriggers does not stop a click on a check box, so a read-only grid must
                // drop the checkable flag as well. Without the editable flag no text editor opens
                // beside the box.
                item->setFlags(m_writable ? (item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable
                                          : item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable));
                item->setCheckState(q.field(c).asBool() ? Qt::Checked : Qt::Unchecked);
                break;
            case Kind::Hidden:
            case Kind::Field:
                // The Field text picks the row to update in store, so an edit here would hit
                // another row or none.
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setText(q.field(c).asString());
                break;
            case Kind::Text:
            case Kind::Number:
                item->setText(q.field(c).asString());
                break;
            }
            m_grid->setItem(row, c, item);
        }
    }
}

bool ColumnSettingsEditor::store(Vel::SqlConnection *connection, QWidget *messageParent)
{
    // Asks for the right again at the time of writing instead of relying on m_writable from load.
    if (!RightsGate(*connection).mayDo(m_module, RightsGate::Action::Change, messageParent))
        return false;
    m_grid->setCurrentIndex(QModelIndex()); // commits a cell still being edited
    QStringList assignments;
    QString fieldColumn;
    for (const Column &column : std::as_const(m_columns)) {
        if (column.kind == Kind::Field)
            fieldColumn = column.field;
        else if (column.kind != Kind::Hidden)
            assignments << column.field + QStringLiteral("=:") + column.field;
    }
    Vel::SqlQuery q(connection);
    // With key k, Field f and written columns x and y on table T this reads "update T set x=:x,
    // y=:y where k=:k and f=:f".
    q.setSql(QStringLiteral("update %1 set %2 where %3 and %4=:%4")
                 .arg(m_table, assignments.join(QStringLiteral(", ")), whereClause(), fieldColumn));

    // All rows are converted before the transaction starts, so a bad number in the last row leaves
    // nothing written and no transaction waits behind the message box.
    QList<QVariantList> rows;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QVariantList values;
        for (int c = 0; c < m_columns.size(); ++c) {
            const Column &column = m_columns.at(c);
            const QTableWidgetItem *item = m_grid->item(row, c);
            if (column.kind == Kind::Check) {
                values << (item->checkState() == Qt::Checked ? -1 : 0);
            } else if (column.kind == Kind::Number) {
                bool ok = false;
                // " 12 " passes as 12; an empty cell, "1.5" and "-1" are refused.
                const int number = item->text().trimmed().toInt(&ok);
                if (!ok || number < 0) {
                    m_grid->setCurrentItem(m_grid->item(row, c));
                    Vel::DialogService::message(Vel::DialogService::Kind::Warning,
                                                QStringLiteral("第 %1 行的%2“%3”不是有效的整数，请改正后再确认")
                                                    .arg(row + 1)
                                                    .arg(column.caption, item->text()),
                                                QMessageBox::Ok, QMessageBox::NoButton, messageParent);
                    return false;
                }
                values << number;
            } else {
                // Hidden cells are collected too, which keeps the index in values equal to the
                // column index; the binding below skips them, as the statement has no parameter
                // for them.
                values << item->text();
            }
        }
        rows << values;
    }
    try {
        connection->beginTransaction();
        for (const QVariantList &values : std::as_const(rows)) {
            for (const auto &key : std::as_const(m_keys))
                q.paramByName(key.first).setString(key.second);
            for (int c = 0; c < m_columns.size(); ++c) {
                if (m_columns.at(c).kind != Kind::Hidden)
                    q.paramByName(m_columns.at(c).field).setValue(values.at(c));
            }
            q.execSql();
        }
        connection->commit();
    } catch (const Vel::DatabaseError &e) {
        // beginTransaction may itself have failed, and then there is nothing to roll back.
        if (connection->inTransaction())
            connection->rollback();
        Vel::DialogService::error(e.message(), messageParent);
        return false;
    }
    return true;
}
