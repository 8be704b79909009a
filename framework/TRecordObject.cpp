/*
 * Moves a record between the database and the bound form. LoadRecord reads the master row, then
 * the detail grids whose view name is set; InsertMaster and UpdateMaster build SQL from the
 * table's columns, type the parameters and then take the values from the controls through
 * ControlBinding. Detail rows live in a tree list, with their blob bytes kept beside it in
 * m_detailBlobs until insertDetailGrid writes them back. These steps share the data module's
 * q_tmp, so each must be done with it before the next begins. AttachForm comes first, because
 * controls are looked up on BoundForm.
 */
#include "TRecordObject.h"

#include "ControlBinding.h"
#include "FormControls.h"
#include "KV_FunLib.h"
#include "TDMObj.h"
#include "TFormHook.h"
#include "TMoveCursor.h"

#include <platform/AbstractOperationError.h>
#include <platform/DatabaseError.h>
#include <platform/RecordBroadcaster.h>
#include <platform/SqlConnection.h>
#include <platform/ClickEdit.h>
#include <platform/DateText.h>
#include <platform/ProgramStarter.h>
#include <platform/SqlQuery.h>
#include <platform/TreeList.h>
#include <platform/VelmoraError.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Null when the form has no B_ID control or when that control is not a line edit; the callers have
// to allow for both.
QLineEdit *keyEdit(const FormControls &controls)
{
    return qobject_cast<QLineEdit *>(controls.find(QStringLiteral("B_ID")));
}

// A stored record keeps its key: read-only, in the colour of inactive areas.
void lockKey(QLineEdit *key)
{
    if (!key)
        return;
    key->setReadOnly(true);
    QPalette palette = key->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    key->setPalette(palette);
}

Vel::TreeList *detailGrid(Vel::TreeList *grid)
{
    // Checked before any SQL runs. The grids are held as QPointer, so null means either a grid
    // that was not assigned or one that has since been destroyed.
    if (!grid)
        throw Vel::VelmoraError(QStringLiteral("记录窗体没有明细表格"));
    return grid;
}

// F7 on a pick control or a grid's button column acts as a click on its
// button. Only the plain edit with button counts: the date edit's button
// opens its calendar, which F7 leaves alone.
bool clickFocusedButton()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return false;
    // Comparing meta-objects accepts exactly this class; qobject_cast would also let in classes
    // derived from it.
    if (focused->metaObject() == &Vel::ClickEdit::staticMetaObject) {
        QToolButton *button = static_cast<Vel::ClickEdit *>(focused)->button();
        // Returning false leaves the key unused, so F7 goes on to its normal handling when the
        // button is hidden or disabled.
        if (!button->isVisibleTo(focused) || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    Vel::TreeList *grid = Vel::TreeList::owningGrid(focused);
    return grid && grid->clickEditButton();
}

// The controls of a line-detail dialog that a grid row moves into, each
// with its column's index. Qt's own inner editors (unnamed, or named qt_...)
// are no controls of the dialog.
QList<std::pair<QWidget *, int>> nodeControls(const QWidget *form, const Vel::TreeList *grid)
{
    if (!form || !grid || grid->focusedRow() < 0)
        throw Vel::VelmoraError(QStringLiteral("明细表格中没有选中的行"));
    QList<std::pair<QWidget *, int>> controls;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QPlainTextEdit *>(control)
            && !qobject_cast<QDateTimeEdit *>(control) && !qobject_cast<QCheckBox *>(control))
            continue;
        // The list is completed before either caller copies a value, so a control without a column
        // stops the transfer with nothing moved.
        const Vel::TreeListColumn *column = grid->columnByName(name);
        if (!column)
            throw Vel::VelmoraError(QStringLiteral("明细表格中没有与控件 %1 同名的列").arg(name));
        controls.append({control, column->index()});
    }
    return controls;
}

void cellToControl(const QString &cell, QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(cell);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(cell);
    } else if (auto *picker = qobject_cast<QDateTimeEdit *>(control)) {
        if (cell.isEmpty())
            return; // a picker cannot be empty; it keeps its date
        const QDate date = Vel::DateText::parseDate(cell);
        if (!date.isValid())
            throw Vel::VelmoraError(QStringLiteral("“%1”不是有效的日期（%2）").arg(cell, control->objectName()));
        picker->setDate(date);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        // Only the exact text "0" unchecks the box. The "-1" that controlToCell writes therefore
        // reads back as checked.
        check->setChecked(cell != u"0");
    }
}

QString controlToCell(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *picker = qobject_cast<const QDateTimeEdit *>(control))
        return Vel::DateText::format(picker->date());
    if (auto *check = qobject_cast<const QCheckBox *>(control))
        return check->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
    // Not reached for controls from nodeControls, which admits just the four kinds tested above.
    return {};
}

} // namespace

TRecordObject::TRecordObject()
    : DataModule(DMObj)
{
}

TRecordObject::~TRecordObject()
{
    // The hook's callbacks capture this object, so the hook must not outlive it. The QPointer is
    // null if the hook has already gone, and deleting null does nothing.
    delete m_hook;
}

bool TRecordObject::NewRecord(const QString &, const QString &)
{
    InitNewRecord();
    return true;
}

bool TRecordObject::LoadRecord(const QString &id)
{
    LoadMaster(id);
    // An empty view name switches its grid off. The master key serves as the Father value of the
    // detail rows, so the same id is passed on to each loader.
    if (!Detail1View.isEmpty())
        LoadDetail1(id);
    if (!Detail2View.isEmpty())
        LoadDetail2(id);
    if (!Detail3View.isEmpty())
        LoadDetail3(id);
    return true;
}

bool TRecordObject::SaveNewRecord()
{
    // There is no default way to save: a kind that does not override this method throws when it is
    // called.
    throw Vel::AbstractOperationError(QStringLiteral("SaveNewRecord"));
}

bool TRecordObject::UpdateRecord(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("UpdateRecord"));
}

IRecordInterFace *TRecordObject::CreateRecordObject(const QString &)
{
    throw Vel::AbstractOperationError(QStringLiteral("CreateRecordObject"));
}

void TRecordObject::ShowIdentity()
{
    throw Vel::AbstractOperationError(QStringLiteral("ShowIdentity"));
}

void TRecordObject::NewDocument(const QString &, const QString &)
{
}

void TRecordObject::EditDocument(const QString &)
{
}

void TRecordObject::DeleteDocument(const QString &)
{
    BroadcastChanged();
}

void TRecordObject::AttachForm(QWidget *form)
{
    // Attaching the same form again must not install a second hook and mover. Passing null
    // detaches: the old hook goes and no new one is made.
    if (form == BoundForm)
        return;
    delete m_hook;
    BoundForm = form;
    if (!form)
        return;
    m_hook = new TFormHook(
        form, [this](QKeyEvent *event) { return DoFormShortCut(event); },
        [this](QCloseEvent *event) { DoFormClose(event); });
    auto *mover = new TMoveCursor(form);
    mover->setForm(form);
    mover->Active = true;
    // Held as a QPointer, so the delete in DoFormClose is harmless if the mover has been destroyed
    // before the form closes.
    CursorMover = mover;
}

bool TRecordObject::DoFormShortCut(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7)
        return clickFocusedButton();
    // testFlag looks at Control alone, so Ctrl+Shift+G counts as well.
    if (event->key() == Qt::Key_G && event->modifiers().testFlag(Qt::ControlModifier)) {
        Vel::ProgramStarter::startBeside(QStringLiteral("calcsmith")); // a missing editor is no error
        return true;
    }
    return false;
}

void TRecordObject::DoFormClose(QCloseEvent *)
{
    delete CursorMover;
}

void TRecordObject::BroadcastChanged()
{
    // The key is read from the form, not passed in. Without a B_ID edit the broadcast carries an
    // empty key.
    const QLineEdit *key = keyEdit(FormControls(BoundForm));
    Vel::RecordBroadcaster::instance().broadcast(key ? key->text() : QString());
}

bool TRecordObject::InitNewRecord()
{
    return true;
}

bool TRecordObject::LoadDetail1(const QString &father)
{
    return loadDetailGrid(DetailList1, Detail1View, father);
}

bool TRecordObject::LoadDetail2(const QString &)
{
    return true;
}

bool TRecordObject::LoadDetail3(const QString &)
{
    return true;
}

bool TRecordObject::InsertDetail1(const QString &father)
{
    return insertDetailGrid(DetailList1, Detail1Table, father);
}

bool TRecordObject::InsertDetail2(const QString &)
{
    return true;
}

bool TRecordObject::InsertDetail3(const QString &)
{
    return true;
}

bool TRecordObject::DeleteDetail1(const QString &father)
{
    return deleteDetailRows(Detail1Table, father);
}

bool TRecordObject::DeleteDetail2(const QString &)
{
    return true;
}

bool TRecordObject::DeleteDetail3(const QString &)
{
    return true;
}

TDMObj *TRecordObject::dataModule() const
{
    if (!DataModule)
        throw Vel::DatabaseError(QStringLiteral("记录对象的数据模块已关闭"));
    return DataModule;
}

QStringList TRecordObject::columnNames(const QString &tableName)
{
    // An empty column list is taken to mean that the table does not exist. Without this check
    // BuildInsertSQL would produce "Insert Into T ()  Values (:) ", and the error would surface
    // only at the server.
    const QList<Vel::ColumnInfo> columns = dataModule()->ADOConnection->tableColumns(tableName);
    if (columns.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("数据库中没有表或视图：%1").arg(tableName));
    QStringList names;
    for (const Vel::ColumnInfo &column : columns)
        names << column.name;
    return names;
}

QString TRecordObject::BuildInsertSQL(const QString &tableName)
{
    const QStringList columns = columnNames(tableName);
    // The colon before %3 serves the first name and the separator ",:" the others: columns B_ID
    // and Name give "(B_ID,Name)  Values (:B_ID,:Name)". The parameter names equal the column
    // names, which is how fillParams later finds the controls.
    return QStringLiteral("Insert Into %1 (%2)  Values (:%3) ")
        .arg(tableName, columns.join(u','), columns.join(QStringLiteral(",:")));
}

QString TRecordObject::BuildUpdateSQL(const QString &tableName)
{
    const FormControls controls(BoundForm);
    QStringList assignments;
    for (const QString &column : columnNames(tableName)) {
        // isBound is false both for a missing control and for a widget kind that ControlBinding
        // cannot save. Either would leave a parameter that nothing fills, so the column is left
        // out of the update.
        if (ControlBinding::isBound(controls.find(column)))
            assignments << column + QStringLiteral("=:") + column;
    }
    if (assignments.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("窗体上没有表 %1 的字段，无法更新").arg(tableName));
    // The condition uses :ID because B_ID may itself be among the assignments, as in "Set
    // B_ID=:B_ID,Name=:Name where B_ID=:ID". The key on the form and the key of the stored row
    // thus stay separate parameters.
    return QStringLiteral("Update %1 Set %2 where B_ID=:ID").arg(tableName, assignments.join(u','));
}

// Must run after setSql and before the values are filled in: ControlBinding and fillDetailParams
// both choose the conversion by the parameter's type. Columns that the statement does not mention
// are skipped.
void TRecordObject::SetParamTypes(const QString &tableName, Vel::SqlQuery &query)
{
    const QList<Vel::ColumnInfo> columns = dataModule()->ADOConnection->tableColumns(tableName);
    for (const Vel::ColumnInfo &column : columns) {
        if (Vel::SqlParam *param = query.findParam(column.name))
            param->setDataType(column.type);
    }
}

void TRecordObject::fillParams(Vel::SqlQuery &query)
{
    const FormControls controls(BoundForm);
    for (int i = 0; i < query.paramCount(); ++i) {
        Vel::SqlParam &param = query.param(i);
        // A parameter without a control of its name is passed over, so the caller has to set it,
        // as UpdateMaster does with ID.
        if (const QWidget *control = controls.find(param.name()))
            ControlBinding::save(control, param);
    }
}

bool TRecordObject::LoadMaster(const QString &id)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("select * from %1 where B_ID=:B_ID").arg(MainView));
    q.paramByName(QStringLiteral("B_ID")).setString(id);
    q.open();
    const FormControls controls(BoundForm);
    for (int i = 0; i < q.fieldCount(); ++i) {
        // Fields of the view without a control of the same name are ignored, so a view may carry
        // more columns than the form shows.
        if (QWidget *control = controls.find(q.fieldName(i)))
            ControlBinding::load(control, q.field(i));
    }
    lockKey(keyEdit(controls));
    return true;
}

QString TRecordObject::InsertMaster()
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(BuildInsertSQL(MainTable));
    SetParamTypes(MainTable, q);
    fillParams(q);
    q.execSql();
    // The returned key is the text on the form, not a value read back from the database; it is
    // empty when the form has no B_ID edit.
    const QLineEdit *key = keyEdit(FormControls(BoundForm));
    return key ? key->text() : QString();
}

bool TRecordObject::UpdateMaster(const QString &id)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(BuildUpdateSQL(MainTable));
    SetParamTypes(MainTable, q);
    fillParams(q);
    // Set after fillParams, so that a control that happens to be named ID cannot replace the key
    // of the row being updated.
    q.paramByName(QStringLiteral("ID")).setString(id);
    q.execSql();
    return true;
}

void TRecordObject::NodeToControls(QWidget *form, Vel::TreeList *grid)
{
    const QList<std::pair<QWidget *, int>> controls = nodeControls(form, grid);
    const int row = grid->focusedRow();
    for (const auto &[control, column] : controls)
        cellToControl(grid->cell(row, column), control);
}

void TRecordObject::ControlsToNode(QWidget *form, Vel::TreeList *grid)
{
    const QList<std::pair<QWidget *, int>> controls = nodeControls(form, grid);
    // Closed before the focused row is read and its cells are written, so no cell editor is left
    // open over the new values.
    grid->closeEditor();
    const int row = grid->focusedRow();
    for (const auto &[control, column] : controls)
        grid->setCell(row, column, controlToCell(control));
}

bool TRecordObject::loadDetailGrid(Vel::TreeList *grid, const QString &view, const QString &father)
{
    detailGrid(grid);
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("select * from %1 where Father=:Father order by serial_number").arg(view));
    q.paramByName(QStringLiteral("Father")).setString(father);
    q.open();

    // Matches grid columns to fields by name once, before the first row is appended, so a missing
    // column throws with the grid unchanged. With grid columns serial_number, Name and view fields
    // Father, serial_number, Name the list is 1, 2.
    QList<int> fieldOfColumn;
    for (const Vel::TreeListColumn *column : grid->columns()) {
        const int field = q.fieldIndex(column->name());
        if (field < 0)
            throw Vel::DatabaseError(QStringLiteral("%1 中没有明细表格的列 %2").arg(view, column->name()));
        fieldOfColumn << field;
    }
    QList<int> blobFields;
    for (int i = 0; i < q.fieldCount(); ++i) {
        if (q.fieldType(i) == Vel::FieldType::Blob)
            blobFields << i;
    }

    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        cells.reserve(fieldOfColumn.size());
        for (int field : std::as_const(fieldOfColumn))
            cells << q.field(field).asString();
        const int row = grid->appendRow(cells);
        DetailBlobs::Bytes blobs;
        for (int field : std::as_const(blobFields)) {
            // A null blob gets no entry, and fillDetailParams clears a parameter without one, so
            // null is written back as null. The name is lowered here and again at that lookup,
            // which makes the match independent of case.
            if (!q.field(field).isNull())
                blobs.insert(q.fieldName(field).toLower(), q.field(field).asBytes());
        }
        m_detailBlobs.keep(grid, row, blobs);
    }
    return true;
}

bool TRecordObject::insertDetailGrid(Vel::TreeList *grid, const QString &table, const QString &father)
{
    detailGrid(grid);
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(BuildInsertSQL(table));
    SetParamTypes(table, q);
    grid->closeEditor();
    // The statement is built before this test, so an unknown table is reported even when the grid
    // has no rows. An empty grid is a success with nothing inserted.
    if (grid->rowCount() == 0)
        return true;

    const QHash<int, DetailBlobs::Bytes> blobs = m_detailBlobs.rowsOf(grid);
    for (int row = 0; row < grid->rowCount(); ++row) {
        // One prepared statement serves every row, so each parameter has to be set again on each
        // pass or it would carry the previous row's value. Father is skipped inside and set right
        // after. A row without kept bytes gets an empty hash from value().
        fillDetailParams(q, grid, row, blobs.value(row));
        q.paramByName(QStringLiteral("Father")).setString(father);
        q.execSql();
    }
    return true;
}

void TRecordObject::fillDetailParams(Vel::SqlQuery &query, const Vel::TreeList *grid, int row,
                                     const DetailBlobs::Bytes &blobs)
{
    for (int i = 0; i < query.paramCount(); ++i) {
        Vel::SqlParam &param = query.param(i);
        if (param.name().compare(u"Father", Qt::CaseInsensitive) == 0)
            continue;
        if (param.dataType() == Vel::FieldType::Blob) {
            // The grid shows no bytes; the row keeps those it was loaded with.
            const auto bytes = blobs.constFind(param.name().toLower());
            if (bytes == blobs.constEnd())
                param.clear();
            else
                param.setBlob(*bytes);
            continue;
        }
        const Vel::TreeListColumn *column = grid->columnByName(param.name());
        // Stricter than the master's fillParams: a table column that the grid lacks stops the
        // insert instead of being passed over.
        if (!column)
            throw Vel::DatabaseError(QStringLiteral("明细表格中没有列 %1").arg(param.name()));
        const QString cell = grid->cell(row, column->index());
        switch (param.dataType()) {
        case Vel::FieldType::Integer:
        case Vel::FieldType::Float:
        case Vel::FieldType::BCD:
            param.setFloat(KV_FunLib::StrToFloatLoose(cell));
            break;
        case Vel::FieldType::Date:
        case Vel::FieldType::DateTime:
            // An empty date cell is stored as today's date; a filled one is passed on as it was
            // typed.
            param.setString(cell.isEmpty() ? Vel::DateText::format(QDate::currentDate()) : cell);
            break;
        default:
            param.setString(cell);
            break;
        }
    }
}

bool TRecordObject::deleteDetailRows(const QString &table, const QString &father)
{
    // Removes stored rows only. The grid and the kept blobs stay in memory, so insertDetailGrid
    // can write the rows again afterwards.
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("delete from %1 where Father=:Father").arg(table));
    q.paramByName(QStringLiteral("Father")).setString(father);
    q.execSql();
    return true;
}
