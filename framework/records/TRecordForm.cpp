/*
 * Runs the life of a record form: startRecord connects, binds the record object and fills the
 * form, the toolbar commands act on it, and closing asks about unsaved changes. RecordObj->Mode
 * decides whether a save inserts or updates, and the Modified flag decides whether the question is
 * asked. Control signals raise that flag even when code sets the values, so it is cleared after
 * each load, save and first show. The read-only flag is tested inside the commands themselves,
 * which covers a save started by the close question as well as one from a button.
 */
#include "TRecordForm.h"

#include "ReportCentre.h"
#include "TRecordObject.h"
#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/ModuleEntries.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/LibraryLoader.h>
#include <platform/treelist/TreeList.h>
#include <platform/values/NumberText.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/ColorCombo.h>
#include <platform/widgets/NumberValidator.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString changedQuestion = QStringLiteral("数据已改变，是否保存!");

// Letter case is ignored because newRecord sets "NEW" while copyRecord sets "new".
bool isNewMode(const QString &mode)
{
    return mode.toUpper() == QLatin1String("NEW");
}

bool isTypedNumber(const QString &text)
{
    return Vel::NumberText::read(text).kind != Vel::NumberText::Kind::Invalid;
}

// Indexed by the Command value, so the icons must stay in the order of that enum: Copy is 2 and
// takes the third icon. A new command needs an icon at its own place.
QStyle::StandardPixmap iconOf(int command)
{
    static constexpr QStyle::StandardPixmap icons[] = {
        QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogNewFolder,
        QStyle::SP_FileDialogContentsView, QStyle::SP_DialogCloseButton,
    };
    return icons[command];
}

} // namespace

TRecordForm::TRecordForm(QWidget *owner)
    : QDialog(owner)
{
}

// Defined here, where TRecordObject is a complete type, as the unique_ptr to it requires. The
// record object goes first; the data module, created with the form as its parent, follows with the
// form's children.
TRecordForm::~TRecordForm() = default;

void TRecordForm::startRecord(const QString &mode, const QString &id, const QString &category)
{
    // The order matters from here on: the record object needs the data module, and the wiring
    // below reads the tables and grids that bindRecord sets.
    m_dataModule = CreateDataModule(this);
    RecordObj = makeRecord();
    RecordObj->useDataModule(m_dataModule);
    RecordObj->AttachForm(this);
    // After the record object's hooks, so that a close refused here never
    // reaches them.
    qApp->installEventFilter(this);
    RecordObj->Mode = mode;
    bindRecord(*RecordObj);
    showReadOnlyEdits();
    connectToolbar();
    // Wired before the record is filled in, so that handlers such as renumbering already run for
    // the rows being loaded.
    watchControls();
    if (isNewMode(mode))
        prepareNewRecord(id, category);
    else
        RecordObj->LoadRecord(id);
    // Filling the controls has raised the flag through the signals connected above; none of that
    // is the user's change.
    Modified = false;
}

// Fields the user cannot type into (the help code) look it.
void TRecordForm::showReadOnlyEdits()
{
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        // Line edits that belong to a grid are left as the grid draws them.
        if (!edit->isReadOnly() || Vel::TreeList::owningGrid(edit))
            continue;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
}

void TRecordForm::prepareNewRecord(const QString &id, const QString &category)
{
    RecordObj->NewRecord(id, category);
}

bool TRecordForm::marksModified(const QWidget *) const
{
    return true;
}

void TRecordForm::setUpGrid(Vel::TreeList *)
{
}

QList<Vel::ClickEdit *> TRecordForm::commonValuePicks() const
{
    return {};
}

bool TRecordForm::f3Picks() const
{
    return false;
}

TRecordForm::RightsRule TRecordForm::rightsRule() const
{
    return RightsRule::DisableSave;
}

bool TRecordForm::readyToSave()
{
    return true;
}

void TRecordForm::commandDone(Command)
{
}

bool TRecordForm::readyForPreview()
{
    return true;
}

void TRecordForm::connectToolbar()
{
    for (const ToolButton &entry : toolButtons()) {
        auto *button = findChild<QToolButton *>(QLatin1String(entry.name));
        if (!button)
            continue;
        button->setIcon(style()->standardIcon(iconOf(int(entry.command))));
        // The command is captured by value, because entry refers into a temporary list that is
        // gone when the button is clicked.
        connect(button, &QToolButton::clicked, this, [this, command = entry.command] {
            switch (command) {
            case Command::New: newRecord(); break;
            case Command::Save: saveRecord(); break;
            case Command::Copy: copyRecord(); break;
            case Command::Preview: preview(); break;
            // close() sends a close event, which eventFilter catches to ask about unsaved changes.
            case Command::Exit: close(); break;
            }
        });
    }
}

// Every control of a master column raises the modified flag unless the kind
// says otherwise; pick edits pick; each grid is wired by the kind.
void TRecordForm::watchControls()
{
    const FormControls controls(this);
    const auto columns = m_dataModule->ADOConnection->tableColumns(RecordObj->MainTable);
    for (const Vel::ColumnInfo &column : columns) {
        QWidget *control = controls.find(column.name);
        // A column without a control on the form is simply not watched, nor is a control of a type
        // not listed below.
        if (!control || !marksModified(control))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            connect(edit, &QLineEdit::textChanged, this, &TRecordForm::setModified);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            connect(memo, &QPlainTextEdit::textChanged, this, &TRecordForm::setModified);
        else if (auto *rich = qobject_cast<QTextEdit *>(control))
            connect(rich, &QTextEdit::textChanged, this, &TRecordForm::setModified);
        else if (auto *check = qobject_cast<QCheckBox *>(control))
            connect(check, &QCheckBox::toggled, this, &TRecordForm::setModified);
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            connect(combo, &QComboBox::currentTextChanged, this, &TRecordForm::setModified);
        else if (auto *picker = qobject_cast<QDateTimeEdit *>(control))
            connect(picker, &QDateTimeEdit::dateTimeChanged, this, &TRecordForm::setModified);
        else if (auto *colour = qobject_cast<Vel::ColorCombo *>(control))
            connect(colour, &Vel::ColorCombo::colorChanged, this, &TRecordForm::setModified);
    }

    for (Vel::ClickEdit *pick : commonValuePicks())
        connect(pick, &Vel::ClickEdit::buttonClicked, this, [this, pick] { pickCommonValue(pick); });
    useNumberEditors();

    // A kind may bind fewer than three grids; the unbound ones are null and skipped.
    for (Vel::TreeList *grid : {RecordObj->DetailList1.data(), RecordObj->DetailList2.data(), RecordObj->DetailList3.data()}) {
        if (grid)
            setUpGrid(grid);
    }
}

// Every number column is typed through the one number editor: the master's
// line edits and the grids' text columns bound to a numeric column.
void TRecordForm::useNumberEditors()
{
    Vel::SqlConnection &db = *m_dataModule->ADOConnection;
    const FormControls controls(this);
    for (const Vel::ColumnInfo &column : db.tableColumns(RecordObj->MainTable)) {
        if (!Vel::isNumeric(column.type))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(controls.find(column.name)))
            Vel::NumberValidator::attach(edit);
    }
    const std::pair<Vel::TreeList *, QString> grids[] = {
        {RecordObj->DetailList1.data(), RecordObj->Detail1Table},
        {RecordObj->DetailList2.data(), RecordObj->Detail2Table},
        {RecordObj->DetailList3.data(), RecordObj->Detail3Table},
    };
    for (const auto &[grid, table] : grids) {
        if (!grid || table.isEmpty())
            continue;
        for (const Vel::ColumnInfo &column : db.tableColumns(table)) {
            Vel::TreeListColumn *cells = grid->columnByName(column.name);
            // Only plain text columns take the number editor; columns of another kind keep their
            // own editing.
            if (cells && Vel::isNumeric(column.type) && cells->kind() == Vel::TreeListColumn::Kind::Text)
                cells->setNumber(true);
        }
    }
}

// A number field or cell that holds no number stops the save before
// anything is written: it is named, focused and keeps its text.
bool TRecordForm::numbersTyped()
{
    // Line edits are checked before grids, and the first bad entry ends the search, so the user
    // gets one message at a time.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (!Vel::NumberValidator::isNumberEdit(edit) || isTypedNumber(edit->text()))
            continue;
        edit->setFocus();
        Vel::DialogService::information(Vel::NumberText::fieldRefusal(FormControls::captionOf(this, edit), edit->text()), this);
        return false;
    }
    for (Vel::TreeList *grid : {RecordObj->DetailList1.data(), RecordObj->DetailList2.data(), RecordObj->DetailList3.data()}) {
        if (!grid)
            continue;
        for (Vel::TreeListColumn *column : grid->columns()) {
            if (!column->isNumber())
                continue;
            // Rows count from 0 here but from 1 in the message: a bad cell in row index 4 is
            // reported as row 5.
            for (int row = 0; row < grid->rowCount(); ++row) {
                if (isTypedNumber(grid->cell(row, column->index())))
                    continue;
                // The focus moves before the message appears, so the cell is already selected when
                // the user dismisses it.
                grid->setFocusedRow(row);
                grid->setFocusedColumn(column);
                Vel::DialogService::information(
                    Vel::NumberText::cellRefusal(row + 1, column->caption(), grid->cell(row, column->index())), this);
                return false;
            }
        }
    }
    return true;
}

void TRecordForm::markModifiedOnEdit(Vel::TreeList *grid)
{
    connect(grid, &Vel::TreeList::edited, this, &TRecordForm::setModified);
    connect(grid, &Vel::TreeList::picked, this, &TRecordForm::setModified);
}

void TRecordForm::renumberOnChange(Vel::TreeList *grid, int column)
{
    // The grid is also the connection's context, so the handler ends with it. Row index 0 is
    // written as "1", index 1 as "2", and so on after each change of the rows.
    connect(grid, &Vel::TreeList::rowsChanged, grid, [grid, column] {
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setCell(row, column, QString::number(row + 1));
    });
}

QAction *TRecordForm::addRowCommand(QMenu *menu, const QString &caption, void (*command)(Vel::TreeList *), bool marks)
{
    return menu->addAction(caption, this, [this, menu, command, marks] {
        // The grid is looked up at the moment of the click, not when the menu is built; without
        // one the command does nothing.
        Vel::TreeList *grid = Vel::TreeList::popupOwner(menu);
        if (!grid)
            return;
        command(grid);
        if (marks)
            setModified();
    });
}

bool TRecordForm::saveRecord()
{
    if (m_readOnly)
        return false;
    // A cell being typed into belongs to the record.
    for (Vel::TreeList *grid : {RecordObj->DetailList1.data(), RecordObj->DetailList2.data(), RecordObj->DetailList3.data()}) {
        // Closed before the checks below, so that they and the save see the text still in the
        // editor.
        if (grid)
            grid->closeEditor();
    }
    // Numbers are checked first: a kind's readyToSave runs only when each number field and cell
    // has passed.
    if (!numbersTyped() || !readyToSave())
        return false;
    // A refused or failed save has told the clerk why, in one message.
    if (!(isNewMode(RecordObj->Mode) ? RecordObj->SaveNewRecord() : RecordObj->UpdateRecord(keyEdit()->text())))
        return false;
    // The record now exists, so the next save must update it; left in new mode, it would be
    // inserted a second time. A refused save returns above, keeping both the mode and the flag for
    // another try.
    RecordObj->Mode = QStringLiteral("mod");
    setKeyEditable(false);
    Modified = false;
    handOverSaved();
    commandDone(Command::Save);
    return true;
}

// Asked before a change is dropped: true when the form may go on. A
// read-only form asks nothing and saves nothing.
bool TRecordForm::confirmDropChanges()
{
    // Answering No returns true and the change is lost. Answering Yes passes on the result of the
    // save, so a refused save also stops the new record or the close that asked.
    if (m_readOnly || !Modified || !Vel::DialogService::askYesNo(changedQuestion, this))
        return true;
    return saveRecord();
}

void TRecordForm::newRecord()
{
    // Asked while the old mode still stands: with "NEW" set beforehand, saving a changed stored
    // record would take the insert path.
    if (m_readOnly || !confirmDropChanges())
        return;
    RecordObj->Mode = QStringLiteral("NEW");
    setKeyEditable(true);
    RecordObj->NewRecord(QString(), QString()); // the record object ignores both
    // Filling in the start values raised the flag.
    Modified = false;
    commandDone(Command::New);
}

void TRecordForm::copyRecord()
{
    if (m_readOnly)
        return;
    // Fields and rows stay as shown; only the mode and the key change, so the next save inserts
    // them as a record of its own. Nothing is written until then.
    RecordObj->Mode = QStringLiteral("new");
    QLineEdit *key = keyEdit();
    key->setText(copiedKey(key->text()));
    setKeyEditable(true);
    commandDone(Command::Copy);
}

void TRecordForm::setReadOnly(bool readOnly)
{
    // This flag is what stops the commands; disabling the buttons below only shows it. Preview and
    // exit stay available.
    m_readOnly = readOnly;
    for (const ToolButton &entry : toolButtons()) {
        if (entry.command != Command::Save && entry.command != Command::New && entry.command != Command::Copy)
            continue;
        if (auto *button = findChild<QToolButton *>(QLatin1String(entry.name)))
            button->setEnabled(!readOnly);
    }
}

void TRecordForm::preview()
{
    previewAs(reportModuleName());
}

void TRecordForm::previewAs(const QString &moduleName)
{
    const auto report = ReportCentre::newOrModReport();
    // The report entry is tested first, so a kind's readyForPreview is not asked when there is
    // nothing to preview with.
    if (!report || !readyForPreview())
        return;
    // The queries belong to the form's data module: the report centre guards
    // them, since the form may close before its window does.
    const ReportQueries queries = prepareReport(keyEdit()->text());
    report(moduleName, queries.master, queries.detail, queries.sheet);
    // Remembered for handOverSaved, which refreshes the report windows after later saves.
    m_handedOver = true;
}

// The report windows copied what the form handed them; after a save they
// are handed the saved record, so their next preview prints it.
void TRecordForm::handOverSaved()
{
    // Without an earlier preview there is no window to refresh, and a plain save does not load the
    // report library.
    if (!m_handedOver)
        return;
    if (const auto handOver = ReportCentre::handOverReport()) {
        const ReportQueries queries = prepareReport(keyEdit()->text());
        handOver(queries.master, queries.detail, queries.sheet);
    }
}

Vel::SqlQuery *TRecordForm::prepared(Vel::SqlQuery *query, const QString &sql, const QString &param,
                                     const QString &value)
{
    // The query is closed before its sql changes, and the parameter is set last because it belongs
    // to the new sql. The query is returned unopened.
    query->close();
    query->setSql(sql);
    query->paramByName(param).setString(value);
    return query;
}

void TRecordForm::pickCommonValue(Vel::ClickEdit *edit)
{
    Vel::LibraryLoader pickwell(QStringLiteral("Pickwell"));
    const auto select = pickwell.entry<Vel::Entries::SelectDataFromOtherEX>("SelectDataFromOtherEX");
    if (!select)
        return;
    // Keeps the library in memory after the local loader is gone.
    pickwell.keepLoaded();
    QString value;
    select(RecordObj->MainView, edit->objectName(), value);
    // An empty result leaves the field as it was. Otherwise setText raises the modified flag, if
    // the field is a watched one, just as typing does.
    if (!value.isEmpty())
        edit->setText(value);
}

QLineEdit *TRecordForm::keyEdit() const
{
    // The QPointer turns null if the edit is destroyed, and the search then runs again; a failed
    // search is not remembered either. Saving, copying and previewing use the result directly, so
    // a kind's form needs a line edit for b_id.
    if (!m_keyEdit)
        m_keyEdit = qobject_cast<QLineEdit *>(FormControls(this).find(QStringLiteral("b_id")));
    return m_keyEdit;
}

void TRecordForm::setKeyEditable(bool editable)
{
    QLineEdit *key = keyEdit();
    key->setReadOnly(!editable);
    QPalette palette = key->palette();
    // The colours come from the application's palette, because the edit's own Base may already
    // have been replaced by an earlier call or by showReadOnlyEdits.
    const QPalette standard = QApplication::palette(key);
    palette.setColor(QPalette::Base, standard.color(editable ? QPalette::Base : QPalette::Window));
    key->setPalette(palette);
}

void TRecordForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows, such as after hiding, must not read the rights again or clear a flag the user's
    // edits have raised.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    try {
        applyRights();
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
    // Whatever the rights check changed in the controls is not the user's edit.
    Modified = false;
}

// Rights come from the session's user, read on the form's own connection.
// The doors refuse "禁用" before a form is made; a form that finds it anyway
// (a right that could not be read counts as "禁用") shows and saves nothing
// it may not, and says why.
void TRecordForm::applyRights()
{
    const RightsGate gate(*m_dataModule->ADOConnection);
    const RightsGate::Right right = gate.rightOn(RecordObj->MainTable);
    if (right.level == RightsGate::Level::Full)
        return;
    // Set before the view and the message below, so that an exception in either still leaves the
    // form read-only.
    setReadOnly(true);
    if (rightsRule() == RightsRule::ReadOnlyView)
        RecordObj->SetReadOnlyView(keyEdit()->text());
    // A right that is neither full nor disabled gets no message: its user sees the record with the
    // three buttons greyed.
    if (right.level == RightsGate::Level::Disabled)
        Vel::DialogService::information(gate.refusal(RecordObj->MainTable, right), this);
}

bool TRecordForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of other windows too, hence the
    // comparison with this form.
    if (watched == this && event->type() == QEvent::Close) {
        // Starts as false, so an exception during the save counts as a refusal to close.
        bool mayClose = false;
        try {
            mayClose = confirmDropChanges();
        } catch (const std::exception &e) {
            // A failed update: the form stays open with its data.
            Vel::Application::showException(e);
        }
        if (!mayClose) {
            // Ignoring the event makes close() report failure, and returning true keeps it from
            // the form's own close handling.
            event->ignore();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3 && f3Picks()) {
        auto *edit = qobject_cast<Vel::ClickEdit *>(watched);
        // Each open form filters the same key press; the ancestor test leaves the pick to the form
        // that holds the edit.
        if (edit && isAncestorOf(edit) && commonValuePicks().contains(edit) && edit->isEnabled())
            pickCommonValue(edit);
    }
    // F3 is not swallowed: after the pick it still travels on to the edit.
    return QDialog::eventFilter(watched, event);
}

// Escape would hide the form without the question; the form closes by its
// exit button or its window's close only.
void TRecordForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape with reject(), which sends no close event, and the question in
    // eventFilter depends on that event.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
