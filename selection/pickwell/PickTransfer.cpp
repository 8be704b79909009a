/*
 * Copies the fields of a picked row into a form's controls or a grid's cells, as the mapping
 * directs. Both ways first collect the values for the destinations that exist, and only then write
 * them.
 */
#include "PickTransfer.h"


#include <framework/binding/ControlBinding.h>
#include <framework/binding/FormControls.h>
#include <framework/grids/QueryGridModel.h>

#include <platform/sql/SqlField.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The control classes a pick fills, compared exactly.
bool receivesPick(const QWidget *control)
{
    // Comparing meta-objects instead of using qobject_cast keeps subclasses out: a class derived
    // from QLineEdit has a meta-object of its own if it declares Q_OBJECT.
    const QMetaObject *cls = control->metaObject();
    return cls == &QLineEdit::staticMetaObject || cls == &Vel::ClickEdit::staticMetaObject
        || cls == &QPlainTextEdit::staticMetaObject || cls == &QDateEdit::staticMetaObject
        || cls == &QDateTimeEdit::staticMetaObject;
}

} // namespace

// Every value is read before the first is written, so a mapping that names
// a field the result lacks changes nothing.
void PickTransfer::toForm(QWidget *form, const QueryGridModel &rows, int row, const QList<SelectionMapping> &mapping)
{
    const FormControls controls(form);
    QList<std::pair<QWidget *, Vel::SqlField>> values;
    for (const SelectionMapping &map : mapping) {
        QWidget *control = controls.find(map.destination);
        if (control && receivesPick(control))
            values.append({control, rows.field(row, map.sourceField)});
    }
    for (const auto &[control, value] : std::as_const(values))
        ControlBinding::load(control, value);
}

void PickTransfer::toGrid(Vel::TreeList *grid, int intoRow, const QueryGridModel &rows, int row,
                          const QList<SelectionMapping> &mapping)
{
    grid->closeEditor();
    // Values are read before a row is appended, so a failing read leaves no empty row behind.
    QList<std::pair<QString, QString>> values;
    for (const SelectionMapping &map : mapping) {
        if (grid->columnByName(map.destination))
            values.append({map.destination, rows.field(row, map.sourceField).asString()});
    }
    // In a grid of three rows, intoRow 2 is written in place, while -1 or 3 appends a new row.
    const int gridRow = intoRow >= 0 && intoRow < grid->rowCount() ? intoRow : grid->appendRow();
    grid->setFocusedRow(gridRow);
    for (const auto &[column, text] : std::as_const(values))
        grid->setCell(gridRow, column, text);
    // Raised last, so listeners find the row focused and its cells filled.
    emit grid->picked(gridRow);
}
