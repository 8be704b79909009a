/*
 * Looks for the first text on a form or in its grids that is not a date though its database column
 * is one. firstRefusal takes the date columns of a save table from dateColumns, tests the matching
 * texts with holdsNoDate and words the refusal with captionOf. The master's fields come before the
 * grids, and the search stops at the first hit.
 */
#include "DateFieldCheck.h"

#include <framework/binding/FormControls.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/values/DateText.h>

#include <QLineEdit>

namespace {

bool holdsNoDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text counts as no entry, so spaces alone pass.
    return !trimmed.isEmpty() && !Vel::DateText::parseDateTime(trimmed).isValid();
}

} // namespace

DateFieldCheck::DateFieldCheck(Vel::SqlConnection &connection)
    : m_connection(connection)
{
}

QStringList DateFieldCheck::dateColumns(const QString &table)
{
    QStringList names;
    if (table.isEmpty())
        return names;
    const QList<Vel::ColumnInfo> columns = m_connection.tableColumns(table);
    for (const Vel::ColumnInfo &column : columns) {
        if (column.type == Vel::FieldType::Date || column.type == Vel::FieldType::DateTime)
            names << column.name;
    }
    return names;
}

QString DateFieldCheck::captionOf(const QString &view, const QString &field)
{
    Vel::SqlQuery q(&m_connection);
    q.setSql(QStringLiteral("select col_Caption from s_columnlib where col_TableName=:col_TableName "
                            "and col_FieldName=:col_FieldName"));
    q.param(0).setString(view);
    q.param(1).setString(field);
    q.open();
    const QString caption = q.eof() ? QString() : q.field(0).asString().trimmed();
    // A column with no caption on record is named by its field name, so the message still names
    // something.
    return caption.isEmpty() ? field : caption;
}

QString DateFieldCheck::firstRefusal(const FormControls &controls, const QString &table, const QString &view,
                                     const QList<Grid> &grids)
{
    // Only text fields can hold a text that is no date; a date picker cannot.
    for (const QString &column : dateColumns(table)) {
        const auto *edit = qobject_cast<const QLineEdit *>(controls.find(column));
        // Both texts go in with one arg call, so a %1 typed by the user is not replaced in turn.
        if (edit && holdsNoDate(edit->text()))
            return QStringLiteral("%1“%2”不是有效的日期，请改正后再保存。").arg(captionOf(view, column), edit->text());
    }
    for (const Grid &grid : grids) {
        if (!grid.grid)
            continue;
        // Columns are the outer loop: with bad cells in row 3 of the first date column and row 1
        // of the second, the message names row 3.
        for (const QString &column : dateColumns(grid.table)) {
            const Vel::TreeListColumn *gridColumn = grid.grid->columnByName(column);
            if (!gridColumn)
                continue;
            for (int row = 0; row < grid.grid->rowCount(); ++row) {
                const QString cell = grid.grid->cell(row, gridColumn->index());
                if (holdsNoDate(cell))
                    return QStringLiteral("明细第 %1 行的%2“%3”不是有效的日期，请改正后再保存。")
                        .arg(row + 1)
                        .arg(captionOf(grid.view, column), cell);
            }
        }
    }
    return {};
}
