/*
 * Moves a record between its form and the database: a header row keyed by B_ID and up to three
 * sets of detail lines held in grids. Loading reads the version first, then fills controls and
 * grid cells by matching column names to their names. Saving checks rights and dates, and column
 * rules too for a new record, then writes header, lines and log entry inside one SaveTransaction;
 * an update deletes the stored lines and inserts the grid's rows anew. Header, line, default and
 * log statements share the data module's q_tmp, so a result must be used up before the next step
 * takes that query. A new record needs InitNewRecord first, because saving compares the form's key
 * with the rule number remembered there.
 */
#include "TRecordObject.h"

#include <framework/binding/ControlBinding.h>
#include <framework/binding/ControlText.h>
#include <framework/binding/FormControls.h>
#include <framework/binding/TFormHook.h>
#include <framework/binding/TMoveCursor.h>
#include <framework/data/KV_FunLib.h>
#include <framework/data/TDMObj.h>
#include <framework/numbering/AutoIdCounter.h>
#include <framework/rights/FormulaEditorStarter.h>
#include <framework/rights/RightsGate.h>
#include <framework/saving/ColumnRules.h>
#include <framework/saving/DateFieldCheck.h>
#include <framework/saving/OperationLog.h>
#include <framework/saving/SaveFailure.h>
#include <framework/saving/SaveTransaction.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/AbstractOperationError.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/ModuleEntries.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>
#include <platform/system/LibraryLoader.h>
#include <platform/treelist/TreeList.h>
#include <platform/values/DateText.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/EditDateTimePicker.h>
#include <platform/widgets/ImageBox.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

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

// The text "now" in any case means today, and only the two date controls take it; on another
// control it writes nothing. A check box is ticked by exactly "1", and an image box is emptied
// whatever the default says.
void applyDefault(QWidget *control, const QString &value)
{
    if (value.toUpper() == u"NOW") {
        if (auto *dateEdit = qobject_cast<Vel::EditDateTimePicker *>(control))
            dateEdit->setText(Vel::DateText::format(QDate::currentDate()));
        else if (auto *picker = qobject_cast<QDateTimeEdit *>(control))
            picker->setDate(QDate::currentDate());
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        check->setChecked(value == u"1");
    } else if (auto *image = qobject_cast<Vel::ImageBox *>(control)) {
        image->clear();
    } else {
        ControlText::write(control, value);
    }
}

// A record object made by a factory has no form and so no table: it says
// so before a statement is built from the empty name.
void requireTable(const QString &table)
{
    if (table.isEmpty())
        throw Vel::VelmoraError(QStringLiteral("这个记录对象不属于任何记录窗体，不知道记录在哪个表中，无法读取或保存。"));
}

// A detail grid that reports failure ends the write like an error would.
void require(bool done, const char *operation)
{
    if (!done)
        throw Vel::DatabaseError(QStringLiteral("明细表格未能写入（%1）").arg(QLatin1String(operation)));
}

// A delete rule takes the record's key and nothing else.
bool takesOnlyTheKey(const Vel::SqlQuery &query)
{
    // The name is compared without case, so :B_ID passes as well as :b_id. The count is tested
    // first, which keeps param(0) from being read on a query without parameters.
    return query.paramCount() == 1 && query.param(0).name().compare(u"b_id", Qt::CaseInsensitive) == 0;
}

Vel::TreeList *detailGrid(Vel::TreeList *grid)
{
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
    // The exact class is compared, not qobject_cast, because a cast would also accept classes
    // derived from ClickEdit. The exact match is also what makes the static_cast below valid.
    if (focused->metaObject() == &Vel::ClickEdit::staticMetaObject) {
        QToolButton *button = static_cast<Vel::ClickEdit *>(focused)->button();
        if (!button->isVisibleTo(focused) || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    // The focus may sit on a widget inside the grid, so the grid is looked up from the focused
    // widget. False tells the caller that the key was not used.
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
        // A date picker holds such an inner line edit of its own; without this test it would be
        // looked up as a column and the missing column would throw.
        if (name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QPlainTextEdit *>(control)
            && !qobject_cast<QDateTimeEdit *>(control) && !qobject_cast<QCheckBox *>(control))
            continue;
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
        // Ticked is anything but "0", so the "-1" that controlToCell writes for a ticked box comes
        // back as ticked, and so does "1".
        check->setChecked(cell != u"0");
    }
}

// The reverse of cellToControl for the same four kinds of control. Dates are written through
// DateText, which also parses them on the way back.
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
    return {};
}

// The parameters of one insert of detail rows stay well within what either
// database takes in one statement (SQLite 32766, PostgreSQL 65535).
constexpr int ParamsPerInsert = 1000;

// "Insert Into T (a,b)  Values (:p0,:p1),(:p2,:p3)" for rows rows.
QString rowsInsertSql(const QString &table, const QStringList &columns, int rows)
{
    QString sql = QStringLiteral("Insert Into %1 (%2)  Values ").arg(table, columns.join(u','));
    int param = 0;
    for (int row = 0; row < rows; ++row) {
        sql += row == 0 ? QStringView(u"(") : QStringView(u",(");
        for (int c = 0; c < columns.size(); ++c) {
            if (c > 0)
                sql += u',';
            sql += QStringLiteral(":p") + QString::number(param++);
        }
        sql += u')';
    }
    return sql;
}

} // namespace

// Holds one lookup of the form's controls for the length of a save, so that formControls() need
// not build a new one at each step. The destructor drops it on each way out, early returns and
// exceptions included. Scopes must not be nested for one record: the inner one's end would take
// the lookup from the outer one.
class TRecordObject::SaveScope
{
public:
    explicit SaveScope(TRecordObject &record)
        : m_record(record)
    {
        m_record.m_saveControls.emplace(record.BoundForm);
    }
    ~SaveScope() { m_record.m_saveControls.reset(); }
    Q_DISABLE_COPY_MOVE(SaveScope)

private:
    TRecordObject &m_record;
};

TRecordObject::TRecordObject()
    : DataModule(DMObj)
{
}

// The hook's callbacks capture this object, so the hook must not outlive it.
TRecordObject::~TRecordObject()
{
    delete m_hook;
}

bool TRecordObject::NewRecord(const QString &, const QString &)
{
    InitNewRecord();
    return true;
}

// The id serves both as the header's key and as the father of the detail lines. A detail set takes
// part only if its view is named, and the version is read only if there is a main table to save
// to.
bool TRecordObject::LoadRecord(const QString &id)
{
    requireTable(MainView);
    // Read before the record: a save in between makes the form's copy look
    // stale, never a stale copy look current.
    if (!MainTable.isEmpty())
        m_version = saveTransaction().readVersion(id);
    LoadMaster(id);
    if (!Detail1View.isEmpty())
        LoadDetail1(id);
    if (!Detail2View.isEmpty())
        LoadDetail2(id);
    if (!Detail3View.isEmpty())
        LoadDetail3(id);
    return true;
}

// Runs the checks in a fixed order, from rights to the final insert, and stops with false at the
// first refusal. The form keeps its input then, and m_takenNumber stays set for the message of a
// later successful try.
bool TRecordObject::SaveNewRecord()
{
    requireTable(MainTable);
    if (!RightsGate(*dataModule()->ADOConnection).mayDo(MainTable, RightsGate::Action::Change, BoundForm))
        return false;
    const SaveScope scope(*this);
    // The date field's own message comes first, as if the focus had left it.
    const bool datesPassed = ComponentsCheckPassed();
    // This comes before ValidateRecord: a rule number that was stored meanwhile would otherwise be
    // refused there as a repeated value if B_ID may not repeat.
    if (datesPassed)
        moveOffTakenNumber();
    // ValidateRecord stands first and so runs even after a failed date check. The grid dates and
    // the insert are reached only once everything before them has passed.
    if (!ValidateRecord() || !datesPassed || !datesHoldDates() || !insertRecord())
        return false;
    m_version = SaveTransaction::FirstVersion;
    QString saved = QStringLiteral("保存成功!");
    // The change is mentioned only if the form still shows the rule's number. A user who typed
    // another key afterwards saved that one, and the message would be wrong.
    if (!m_takenNumber.isEmpty() && keyText() == m_ruleNumber)
        saved += QStringLiteral("\n编号 %1 已被使用，已改为 %2。").arg(m_takenNumber, m_ruleNumber);
    m_takenNumber.clear();
    Vel::DialogService::confirm(saved, BoundForm);
    BroadcastChanged();
    return true;
}

// Makes at most two attempts. The second one runs the whole write again from InsertMaster, which
// reads the new number from the key control, so header, lines and log entry all carry it. Whatever
// fails on the second attempt is reported and ends the save.
bool TRecordObject::insertRecord()
{
    for (int attempt = 1;; ++attempt) {
        try {
            saveTransaction().run([this] {
                const QString key = InsertMaster();
                AutoIdCounter::of(dataModule()->ADOConnection).noteSavedKey(MainTable, key);
                // The key returned by InsertMaster is the father of each line, so the header has
                // to be written first.
                insertDetails(key);
                WriteLog(key);
            });
            return true;
        } catch (const std::exception &e) {
            const bool taken = keyTaken(e);
            // Someone stored the rule's number between the check and the
            // insert: the next number is tried once.
            if (taken && attempt == 1 && movedOffTakenNumber())
                continue;
            Vel::DialogService::confirm(taken ? QStringLiteral("保存失败！编号 %1 已被使用，请换一个编号").arg(keyText())
                                              : SaveFailure::message(e, SaveFailure::Action::Save),
                                        BoundForm);
            return false;
        }
    }
}

// Replaces the stored lines with the rows now in the grids instead of comparing them one by one.
// Column rules are not checked here. False means that a check refused or the write failed, and in
// both cases the record is not announced as changed.
bool TRecordObject::UpdateRecord(const QString &id)
{
    requireTable(MainTable);
    if (!RightsGate(*dataModule()->ADOConnection).mayDo(MainTable, RightsGate::Action::Change, BoundForm))
        return false;
    const SaveScope scope(*this);
    if (!ComponentsCheckPassed() || !datesHoldDates())
        return false;
    try {
        // The header is locked and its version checked before the lines
        // are touched.
        m_version = saveTransaction().update(id, m_version, [&] {
            deleteDetails(id);
            // No row updated means that the header is gone. Throwing here prevents insertDetails
            // from writing lines without a header.
            if (!UpdateMaster(id))
                throw SaveTransaction::Refused(QStringLiteral("没有编号为 %1 的记录，可能已被删除").arg(id));
            insertDetails(id);
            WriteLog(id);
        });
    } catch (const std::exception &e) {
        // The one message says why; the form stays open with its input.
        Vel::DialogService::confirm(SaveFailure::message(e, SaveFailure::Action::Save), BoundForm);
        return false;
    }
    Vel::DialogService::confirm(QStringLiteral("更新成功!"), BoundForm);
    BroadcastChanged();
    return true;
}

void TRecordObject::writeInTransaction(const std::function<void()> &write)
{
    saveTransaction().run(write);
}

// Closes the cell editors of all three grids before the check, so that no cell is still being
// edited while its grid is read. The first refusal is shown and ends the save; an empty text means
// that the dates pass.
bool TRecordObject::datesHoldDates()
{
    const QList<DateFieldCheck::Grid> grids{{DetailList1, Detail1Table, Detail1View},
                                            {DetailList2, Detail2Table, Detail2View},
                                            {DetailList3, Detail3Table, Detail3View}};
    for (Vel::TreeList *grid : {DetailList1.data(), DetailList2.data(), DetailList3.data()}) {
        if (grid)
            grid->closeEditor();
    }
    const QString refusal = DateFieldCheck(*dataModule()->ADOConnection)
                                .firstRefusal(formControls(), MainTable, MainView, grids);
    if (refusal.isEmpty())
        return true;
    Vel::DialogService::information(refusal, BoundForm);
    return false;
}

// An empty table name means that the record has no such detail set, and its step is skipped. A
// false result becomes an exception, so that it leaves the transaction in the same way as a
// database error.
void TRecordObject::insertDetails(const QString &father)
{
    require(Detail1Table.isEmpty() || InsertDetail1(father), "InsertDetail1");
    require(Detail2Table.isEmpty() || InsertDetail2(father), "InsertDetail2");
    require(Detail3Table.isEmpty() || InsertDetail3(father), "InsertDetail3");
}

void TRecordObject::deleteDetails(const QString &father)
{
    require(Detail1Table.isEmpty() || DeleteDetail1(father), "DeleteDetail1");
    require(Detail2Table.isEmpty() || DeleteDetail2(father), "DeleteDetail2");
    require(Detail3Table.isEmpty() || DeleteDetail3(father), "DeleteDetail3");
}

// Called inside the save's transaction and after the lines, so the entry belongs to the same
// write. It takes q_tmp, so nothing may still be reading a result there.
void TRecordObject::WriteLog(const QString &recordId)
{
    OperationLog::write(*dataModule()->q_tmp, {QString(), Mode, MainTable, recordId});
}

bool TRecordObject::ComponentsCheckPassed()
{
    return Vel::EditDateTimePicker::checkFocusedIn(BoundForm);
}

// Returns whether the record may be deleted. The rule is a stored query that finds obstacles: a
// row returned forbids the deletion and shows the stored message, no row allows it, and so does a
// blank rule. For example, "select 1 from Orders where Customer=:b_id" blocks a customer who still
// has an order. A rule that is malformed or fails to run forbids the deletion as well.
bool TRecordObject::CheckDeleteRule(const QString &tableName, const QString &id)
{
    TDMObj *dm = dataModule();
    Vel::SqlQuery &registry = *dm->q_tmp;
    registry.setSql(QStringLiteral(
        "select judgecondition,message from s_module where b_MainSaveTableName=:b_MainSaveTableName"));
    registry.paramByName(QStringLiteral("b_MainSaveTableName")).setString(tableName);
    registry.open();
    const QString rule = registry.fieldByName(QStringLiteral("judgecondition")).asString();
    if (rule.trimmed().isEmpty())
        return true;
    const QString message = registry.fieldByName(QStringLiteral("message")).asString();

    Vel::SqlQuery &condition = *dm->q_view;
    // The text is set before the checks because takesOnlyTheKey reads the parameters of this
    // query. Nothing is executed until both checks have passed.
    condition.setSql(rule);
    if (!Vel::StoredSelect::isSingleSelect(rule, dm->ADOConnection->dialect()) || !takesOnlyTheKey(condition)) {
        Vel::DialogService::information(
            QStringLiteral("表 %1 的删除规则不是只带参数 :b_id 的单条 SELECT 查询，不能删除。请管理员检查模块设置。")
                .arg(tableName),
            BoundForm);
        return false;
    }
    condition.paramByName(QStringLiteral("b_id")).setString(id);
    try {
        Vel::StoredSelect::open(condition);
    } catch (const Vel::DatabaseError &e) {
        Vel::DialogService::error(QStringLiteral("表 %1 的删除规则无法执行，不能删除：%2").arg(tableName, e.message()),
                                  BoundForm);
        return false;
    }
    if (condition.isEmpty())
        return true;
    Vel::DialogService::information(message, BoundForm);
    return false;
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

// Deletes nothing itself; it only tells listeners that the record changed.
void TRecordObject::DeleteDocument(const QString &)
{
    BroadcastChanged();
}

// Ignores its second argument and does the same as DeleteDocument.
void TRecordObject::DeleteReadDocument(const QString &id, qint64)
{
    DeleteDocument(id);
}

// Attaching the form that is already bound changes nothing. For another form the old hook goes
// first, so that the previous form no longer calls into this record. A null form leaves the record
// unbound and without a new hook or cursor mover.
void TRecordObject::AttachForm(QWidget *form)
{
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
    CursorMover = mover;
}

// Returns true when the key was used: F7 only if there was a button to click, Ctrl+G in each case.
bool TRecordObject::DoFormShortCut(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F7)
        return clickFocusedButton();
    if (event->key() == Qt::Key_G && event->modifiers().testFlag(Qt::ControlModifier)) {
        FormulaEditorStarter::start(*dataModule()->ADOConnection, BoundForm);
        return true;
    }
    return false;
}

void TRecordObject::DoFormClose(QCloseEvent *)
{
    delete CursorMover;
}

// Sends the key as the form shows it, or an empty text if the form has no B_ID line edit.
void TRecordObject::BroadcastChanged()
{
    const QLineEdit *key = keyEdit(formControls());
    Vel::RecordBroadcaster::instance().broadcast(key ? key->text() : QString());
}

// Defaults go in before the number, so that a default stored for B_ID cannot replace it. The
// number is also kept in m_ruleNumber, which is how saving later tells an untouched number from
// one the user typed.
bool TRecordObject::InitNewRecord()
{
    ApplyDefaults(MainView);
    m_takenNumber.clear();
    m_ruleNumber = FetchAutoID(MainTable);
    if (QLineEdit *key = keyEdit(formControls()))
        key->setText(m_ruleNumber);
    return true;
}

// Creates the transaction on first use and again when the data module or the main table has
// changed. A returned reference must not be kept across such a change, because the old object is
// destroyed.
SaveTransaction &TRecordObject::saveTransaction()
{
    TDMObj *dm = dataModule();
    if (!m_transaction || m_transactionModule != dm || m_transaction->table() != MainTable) {
        m_transaction = std::make_unique<SaveTransaction>(dm, MainTable);
        m_transactionModule = dm;
    }
    return *m_transaction;
}

// During a save this is a copy of the lookup that SaveScope holds; at other times the form is
// looked up afresh.
FormControls TRecordObject::formControls() const
{
    return m_saveControls ? *m_saveControls : FormControls(BoundForm);
}

QString TRecordObject::keyText() const
{
    const QLineEdit *key = keyEdit(formControls());
    return key ? key->text() : QString();
}

// Gives the form the next number if the rule's number has been stored by someone else. A key typed
// by the user is left alone, and so is the form when the rule yields nothing or the same number
// again. True means that the key control now holds a different number.
bool TRecordObject::moveOffTakenNumber()
{
    QLineEdit *key = keyEdit(formControls());
    if (!key || m_ruleNumber.isEmpty() || key->text() != m_ruleNumber || !ValueExists(QStringLiteral("B_ID"), m_ruleNumber))
        return false;
    const QString next = FetchAutoID(MainTable);
    if (next.isEmpty() || next == m_ruleNumber)
        return false;
    // Only the first lost number is kept. If 7 is taken and then 8 as well, the key ends at 9 and
    // the message says that 7 became 9, since 7 is the number the user saw first.
    if (m_takenNumber.isEmpty())
        m_takenNumber = m_ruleNumber;
    m_ruleNumber = next;
    key->setText(next);
    return true;
}

// Used while a failed insert is being handled. A lookup that fails too counts as not moved, so
// that the user reads the error of the save and not that of the lookup.
bool TRecordObject::movedOffTakenNumber()
{
    try {
        return moveOffTakenNumber();
    } catch (const std::exception &) {
        return false;
    }
}

// Decides whether a failed insert was caused by the key. An error that may be a duplicate could
// come from another unique column, so the key is looked up in the table before it is blamed. If
// that lookup fails, the original error is reported.
bool TRecordObject::keyTaken(const std::exception &error)
{
    const auto *database = dynamic_cast<const Vel::DatabaseError *>(&error);
    if (!database || !SaveFailure::mayBeDuplicate(*database) || keyText().isEmpty())
        return false;
    try {
        return ValueExists(QStringLiteral("B_ID"), keyText());
    } catch (const std::exception &) {
        return false;
    }
}

bool TRecordObject::ValidateRecord()
{
    return ValidateFields();
}

// Fills the controls from the column dictionary. Columns marked col_NeedReserve are passed over,
// so their controls keep what they hold. q_tmp is being walked throughout the loop, so nothing set
// off by a changed control may use that query.
void TRecordObject::ApplyDefaults(const QString &tableName)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("select col_DefaultValue,col_FieldName,col_NeedReserve  from s_columnlib "
                            "where col_TableName=:col_TableName"));
    q.paramByName(QStringLiteral("col_TableName")).setString(tableName);
    q.open();
    const FormControls controls = formControls();
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldByName(QStringLiteral("col_NeedReserve")).asBool())
            continue;
        if (QWidget *control = controls.find(q.fieldByName(QStringLiteral("col_FieldName")).asString()))
            applyDefault(control, q.fieldByName(QStringLiteral("col_DefaultValue")).asString());
    }
}

QString TRecordObject::FetchAutoID(const QString &tableName)
{
    // Numwright stays loaded once found, and numbers on this record's own
    // connection, where its lookups stay prepared: a number costs those
    // lookups, not a library load and a new connection.
    static Vel::Entries::GetAutoIDOn getAutoID = nullptr;
    // The pointer is shared by all record objects. If the library was not found it stays null, the
    // next call tries again, and the caller gets an empty number.
    if (!getAutoID) {
        getAutoID = Vel::LibraryLoader::residentEntry<Vel::Entries::GetAutoIDOn>(QStringLiteral("Numwright"),
                                                                                "GetAutoIDOn");
    }
    return getAutoID ? getAutoID(dataModule()->ADOConnection, tableName) : QString();
}

// Checks the rules in their order and stops at the first one broken, so the user sees one message
// at a time. A field whose control gives no text is skipped. The test for empty input ignores
// surrounding spaces, while the test for repeats compares the text as typed.
bool TRecordObject::ValidateFields()
{
    const QList<ColumnRules::Rule> rules = ColumnRules::of(*dataModule()->ADOConnection, MainView);
    const FormControls controls = formControls();
    for (const ColumnRules::Rule &rule : rules) {
        const std::optional<QString> text = ControlText::read(controls.find(rule.field));
        if (!text)
            continue;
        if (!rule.allowNull && text->trimmed().isEmpty()) {
            Vel::DialogService::information(rule.caption + QStringLiteral("不能为空请检查！"), BoundForm);
            return false;
        }
        if (!rule.allowRepeat && ValueExists(rule.field, *text)) {
            Vel::DialogService::information(rule.caption + QStringLiteral("重复了！请检查！"), BoundForm);
            return false;
        }
    }
    return true;
}

// Looks for the value in any row of the main table, without leaving out the record on the form. On
// a stored record an unchanged value would therefore count as existing. It runs on q_update and so
// leaves a result in q_tmp alone.
bool TRecordObject::ValueExists(const QString &field, const QString &value)
{
    TDMObj *dm = dataModule();
    Vel::SqlConnection &connection = *dm->ADOConnection;
    // The names come from the dictionary: checked against the catalogue
    // before they become part of the statement.
    Vel::SqlQuery &q = *dm->q_update;
    q.setSql(QStringLiteral("select 1 from %1 where %2=:value")
                 .arg(connection.checkedTable(MainTable), connection.checkedColumn(MainTable, field)));
    q.paramByName(QStringLiteral("value")).setString(value);
    q.open();
    return !q.isEmpty();
}

bool TRecordObject::LoadDetail1(const QString &father)
{
    return loadDetailGrid(DetailList1, Detail1View, father);
}

// The second and third detail sets have no work here: their load, insert and delete steps report
// success without touching grid or table. Naming Detail2Table or Detail3Table alone therefore
// stores no lines.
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

void TRecordObject::useDataModule(TDMObj *dataModule)
{
    DataModule = dataModule;
}

// The access used by the methods here, so that a data module that has gone raises an error instead
// of being used as a null pointer.
TDMObj *TRecordObject::dataModule() const
{
    if (!DataModule)
        throw Vel::DatabaseError(QStringLiteral("记录对象的数据模块已关闭"));
    return DataModule;
}

QList<Vel::ColumnInfo> TRecordObject::columnsOf(const QString &tableName)
{
    QList<Vel::ColumnInfo> columns = dataModule()->ADOConnection->tableColumns(tableName);
    if (columns.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("数据库中没有表或视图：%1").arg(tableName));
    return columns;
}

QStringList TRecordObject::columnNames(const QString &tableName)
{
    QStringList names;
    for (const Vel::ColumnInfo &column : columnsOf(tableName))
        names << column.name;
    return names;
}

// Takes all columns of the table, whether or not the form has a control for them. Columns B_ID and
// Name of table T give "Insert Into T (B_ID,Name)  Values (:B_ID,:Name) ".
QString TRecordObject::BuildInsertSQL(const QString &tableName)
{
    const QStringList columns = columnNames(tableName);
    return QStringLiteral("Insert Into %1 (%2)  Values (:%3) ")
        .arg(tableName, columns.join(u','), columns.join(QStringLiteral(",:")));
}

// Sets only columns that have a bound control, so the others keep their stored values. The key of
// the where clause is named :ID because :B_ID may already stand in the Set list: "Update T Set
// B_ID=:B_ID,Name=:Name where B_ID=:ID".
QString TRecordObject::BuildUpdateSQL(const QString &tableName)
{
    const FormControls controls = formControls();
    QStringList assignments;
    for (const QString &column : columnNames(tableName)) {
        if (ControlBinding::isBound(controls.find(column)))
            assignments << column + QStringLiteral("=:") + column;
    }
    if (assignments.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("窗体上没有表 %1 的字段，无法更新").arg(tableName));
    return QStringLiteral("Update %1 Set %2 where B_ID=:ID").arg(tableName, assignments.join(u','));
}

// Must run after the statement is set, since that creates the parameters. Names are matched in
// lower case; a parameter that is no column, such as :ID of an update, keeps its type.
void TRecordObject::SetParamTypes(const QString &tableName, Vel::SqlQuery &query)
{
    // A table has dozens of columns: its types go by name through one table
    // of the parameters rather than a search of them per column.
    QHash<QString, int> paramOfName;
    for (int i = 0; i < query.paramCount(); ++i)
        paramOfName.insert(query.param(i).name().toLower(), i);
    const QList<Vel::ColumnInfo> columns = dataModule()->ADOConnection->tableColumns(tableName);
    for (const Vel::ColumnInfo &column : columns) {
        const auto param = paramOfName.constFind(column.name.toLower());
        if (param != paramOfName.cend())
            query.param(*param).setDataType(column.type);
    }
}

// A parameter without a control of its name is left as it is. InsertMaster and UpdateMaster set
// their special parameters after this call, so that a control of the same name cannot override
// them.
void TRecordObject::fillParams(Vel::SqlQuery &query)
{
    const FormControls controls = formControls();
    for (int i = 0; i < query.paramCount(); ++i) {
        Vel::SqlParam &param = query.param(i);
        if (const QWidget *control = controls.find(param.name()))
            ControlBinding::save(control, param);
    }
}

void TRecordObject::SetReadOnlyView(const QString &id)
{
    // The statement serves for its column list; an empty result is fine.
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select * from %1 where B_ID=:B_ID").arg(MainView));
    q.paramByName(QStringLiteral("B_ID")).setString(id);
    q.open();
    const FormControls controls = formControls();
    for (const QString &field : q.fieldNames()) {
        if (QWidget *control = controls.find(field))
            control->setEnabled(false);
    }
    // The pairs refer to the view names without copying them. A grid is locked only if its view is
    // named too.
    const std::pair<const QString &, Vel::TreeList *> grids[] = {
        {Detail1View, DetailList1}, {Detail2View, DetailList2}, {Detail3View, DetailList3}};
    for (const auto &[view, grid] : grids) {
        if (view.isEmpty() || !grid)
            continue;
        grid->closeEditor();
        for (Vel::TreeListColumn *column : grid->columns())
            column->setReadOnly(true);
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        grid->setPalette(palette);
        grid->setPopupMenu(nullptr);
    }
}

bool TRecordObject::LoadMaster(const QString &id)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("select * from %1 where B_ID=:B_ID").arg(MainView));
    q.paramByName(QStringLiteral("B_ID")).setString(id);
    q.open();
    const FormControls controls = formControls();
    for (int i = 0; i < q.fieldCount(); ++i) {
        if (QWidget *control = controls.find(q.fieldName(i)))
            ControlBinding::load(control, q.field(i));
    }
    // Comes after loading, once the key control holds the stored key.
    lockKey(keyEdit(controls));
    return true;
}

// Returns the key from the form, which is the value just inserted and the father of the detail
// lines. Without a key control it is empty.
QString TRecordObject::InsertMaster()
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(BuildInsertSQL(MainTable));
    SetParamTypes(MainTable, q);
    fillParams(q);
    if (Vel::SqlParam *version = q.findParam(SaveTransaction::VersionColumn))
        version->setInteger(SaveTransaction::FirstVersion);
    q.execSql();
    const QLineEdit *key = keyEdit(formControls());
    return key ? key->text() : QString();
}

// False means that no row has this id; UpdateRecord turns that into a refusal.
bool TRecordObject::UpdateMaster(const QString &id)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(BuildUpdateSQL(MainTable));
    SetParamTypes(MainTable, q);
    fillParams(q);
    q.paramByName(QStringLiteral("ID")).setString(id);
    return q.execSql() > 0;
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
    // Closed before the cells are set, so that no open editor stands over a cell while it is
    // overwritten.
    grid->closeEditor();
    const int row = grid->focusedRow();
    for (const auto &[control, column] : controls)
        grid->setCell(row, column, controlToCell(control));
}

// Appends the father's lines to the grid in the link's order; rows already there stay. Each grid
// column must be a field of the view, and this is settled before the first row is read, so a
// mismatch leaves the grid as it was.
bool TRecordObject::loadDetailGrid(Vel::TreeList *grid, const QString &view, const QString &father,
                                   const DetailLink &link)
{
    detailGrid(grid);
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("select * from %1 where %2=:%2 order by %3").arg(view, link.father, link.order));
    q.paramByName(link.father).setString(father);
    q.open();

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

    // The rows go in as one batch: one notification for the grid, not one per row.
    QList<QStringList> rows;
    rows.reserve(q.recordCount());
    QList<DetailBlobs::Bytes> rowBlobs;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        cells.reserve(fieldOfColumn.size());
        for (int field : std::as_const(fieldOfColumn))
            cells << q.field(field).asString();
        rows << cells;
        DetailBlobs::Bytes blobs;
        for (int field : std::as_const(blobFields)) {
            // A null is not kept, and fillDetailParams writes null again when it finds no bytes.
            // The lower-case name is the key it searches by.
            if (!q.field(field).isNull())
                blobs.insert(q.fieldName(field).toLower(), q.field(field).asBytes());
        }
        rowBlobs << blobs;
    }
    const int first = grid->appendRows(rows);
    // Bytes are filed under the row's index in the grid, not in the result. With 3 rows already
    // present, appendRows gives 3 and the second loaded line is filed under 4.
    for (int i = 0; i < rowBlobs.size(); ++i)
        m_detailBlobs.keep(grid, first + i, rowBlobs.at(i));
    return true;
}

// Writes all rows of the grid as new lines of the father. Apart from the link and blob columns,
// each table column needs a grid column of its name, otherwise it throws before anything is
// inserted. An empty grid inserts nothing and counts as success.
bool TRecordObject::insertDetailGrid(Vel::TreeList *grid, const QString &table, const QString &father,
                                     const DetailLink &link)
{
    detailGrid(grid);
    const QList<Vel::ColumnInfo> columns = columnsOf(table);
    grid->closeEditor();
    const int rowCount = grid->rowCount();
    if (rowCount == 0)
        return true;

    // Where each column's value comes from, found once for the grid.
    QStringList names;
    QList<int> cellOfColumn;
    for (const Vel::ColumnInfo &column : columns) {
        names << column.name;
        // The link is tested first, so its value comes from the father and the grid needs no
        // column for it.
        if (column.name.compare(link.father, Qt::CaseInsensitive) == 0) {
            cellOfColumn << LinkColumn;
        } else if (column.type == Vel::FieldType::Blob) {
            cellOfColumn << BlobColumn;
        } else {
            const Vel::TreeListColumn *gridColumn = grid->columnByName(column.name);
            if (!gridColumn)
                throw Vel::DatabaseError(QStringLiteral("明细表格中没有列 %1").arg(column.name));
            cellOfColumn << gridColumn->index();
        }
    }

    // Several rows to a statement: a document of many lines costs a few
    // executions (on PostgreSQL a few round trips), not one per line. The
    // full statement and the one for the rows left over stay prepared.
    const int perStatement = std::max(1, int(ParamsPerInsert / columns.size()));
    const QHash<int, DetailBlobs::Bytes> blobs = m_detailBlobs.rowsOf(grid);
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    int preparedRows = 0;
    for (int first = 0; first < rowCount; first += perStatement) {
        const int rows = std::min(perStatement, rowCount - first);
        if (rows != preparedRows) {
            q.setSql(rowsInsertSql(table, names, rows));
            // Each row's parameters are named as their columns, so that a
            // value that does not fit names its column.
            for (int i = 0; i < q.paramCount(); ++i) {
                const Vel::ColumnInfo &column = columns.at(i % columns.size());
                // Names now repeat from row to row, so from here on the parameters may be
                // addressed by position only.
                q.param(i) = Vel::SqlParam(column.name);
                q.param(i).setDataType(column.type);
            }
            preparedRows = rows;
        }
        for (int i = 0; i < rows; ++i) {
            const int row = first + i;
            // Row i of the statement begins at parameter i * columns: with 12 columns, the third
            // row starts at 24.
            fillDetailParams(q, i * int(columns.size()), grid, row, father, columns, blobs.value(row), cellOfColumn);
        }
        q.execSql();
    }
    return true;
}

// Sets each parameter of the row, even if only to null, because the statement is reused and would
// otherwise carry a value over from the batch before.
void TRecordObject::fillDetailParams(Vel::SqlQuery &query, int firstParam, const Vel::TreeList *grid, int row,
                                     const QString &father, const QList<Vel::ColumnInfo> &columns,
                                     const DetailBlobs::Bytes &blobs, const QList<int> &cellOfColumn)
{
    for (int c = 0; c < cellOfColumn.size(); ++c) {
        Vel::SqlParam &param = query.param(firstParam + c);
        const int cellIndex = cellOfColumn.at(c);
        if (cellIndex == LinkColumn) {
            param.setString(father);
            continue;
        }
        if (cellIndex == BlobColumn) {
            // The grid shows no bytes; the row keeps those it was loaded with.
            const auto bytes = blobs.constFind(columns.at(c).name.toLower());
            if (bytes == blobs.constEnd())
                param.clear();
            else
                param.setBlob(*bytes);
            continue;
        }
        const QString cell = grid->cell(row, cellIndex);
        switch (param.dataType()) {
        case Vel::FieldType::Integer:
        case Vel::FieldType::Float:
        case Vel::FieldType::BCD:
            ControlBinding::saveNumber(cell, param);
            break;
        case Vel::FieldType::Date:
        case Vel::FieldType::DateTime:
            // An empty date cell is stored as today's date, not as null.
            param.setString(cell.isEmpty() ? Vel::DateText::format(QDate::currentDate()) : cell);
            break;
        default:
            param.setString(cell);
            break;
        }
    }
}

// Removes all lines of the father in one statement. Finding none is no error, since a record may
// have been saved without lines.
bool TRecordObject::deleteDetailRows(const QString &table, const QString &father, const DetailLink &link)
{
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.setSql(QStringLiteral("delete from %1 where %2=:%2").arg(table, link.father));
    q.paramByName(link.father).setString(father);
    q.execSql();
    return true;
}
