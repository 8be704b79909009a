/*
 * Gives the master-data forms their common behaviour between the record-form base and the single
 * kinds. A kind names its record object, tables and grids; this class passes them to the base,
 * connects the fields it finds by name and builds the grid menus. Reports are prepared on the data
 * module's shared queries from the views bound to the record. A kind changes the behaviour through
 * the small virtual switches, which are asked when a menu is built or an event arrives.
 */
#include "TMasterForm.h"

#include "TMasterRecordObject.h"

#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>
#include <framework/grids/TreeListRoutines.h>
#include <masterdata/routines/HelpCode.h>
#include <outside/kindchooser/Kindchooser.h>

#include <platform/sql/SqlQuery.h>
#include <platform/system/UrlOpener.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {

bool isCategoryEdit(const QObject *edit)
{
    return edit->objectName().compare(QLatin1String("b_cateid"), Qt::CaseInsensitive) == 0;
}

} // namespace

TMasterForm::TMasterForm(QWidget *owner)
    : TRecordForm(owner)
{
}

TMasterForm::~TMasterForm() = default;

TMasterRecordObject *TMasterForm::recordObject() const
{
    // The cast is unchecked. It holds because makeRecord is final and can only deliver what
    // makeRecordObject creates, a TMasterRecordObject.
    return static_cast<TMasterRecordObject *>(record());
}

std::unique_ptr<TRecordObject> TMasterForm::makeRecord() const
{
    return makeRecordObject();
}

void TMasterForm::bindRecord(TRecordObject &record)
{
    // Relies on the same guarantee as recordObject: the record comes from makeRecord.
    bindRecordObject(static_cast<TMasterRecordObject &>(record));
}

Vel::TreeList *TMasterForm::layoutGrid() const
{
    // Null before a record exists and for a kind that binds no first grid; the layout command
    // compares against it and then does nothing.
    return record() ? record()->DetailList1.data() : nullptr;
}

const char *TMasterForm::previewButton() const
{
    return "SpeedButton6";
}

bool TMasterForm::offersLayoutSave() const
{
    return true;
}

bool TMasterForm::editsRows() const
{
    return true;
}

bool TMasterForm::opensLinks() const
{
    return true;
}

QList<TRecordForm::ToolButton> TMasterForm::toolButtons() const
{
    return {
        {"SpeedButton3", Command::New},
        {"SpeedButton1", Command::Save},
        {"SpeedButton2", Command::Copy},
        {previewButton(), Command::Preview},
        {"SpeedButton7", Command::Exit},
    };
}

// Plain pick edits only: the date edit, a pick edit too, keeps its calendar.
QList<Vel::ClickEdit *> TMasterForm::commonValuePicks() const
{
    QList<Vel::ClickEdit *> picks;
    for (Vel::ClickEdit *edit : findChildren<Vel::ClickEdit *>()) {
        // Comparing the meta-objects accepts the exact class only, whereas findChildren also
        // returns derived edits.
        if (edit->metaObject() == &Vel::ClickEdit::staticMetaObject && !isCategoryEdit(edit))
            picks << edit;
    }
    return picks;
}

void TMasterForm::startRecord(const QString &mode, const QString &id, const QString &category)
{
    // Set before the base call, so start id and category can already be read while the base starts
    // the record.
    StartID = id;
    StartCate = category;
    const FormControls controls(this);
    auto *name = qobject_cast<QLineEdit *>(controls.find(QStringLiteral("b_name")));
    auto *helpCode = qobject_cast<QLineEdit *>(controls.find(QStringLiteral("b_helpcode")));
    // Both fields must exist, otherwise the rule is left out. It is connected before the base
    // starts the record, so names set during that start refill the help code too. With helpCode as
    // context the connection ends when that edit is destroyed.
    if (name && helpCode)
        connect(name, &QLineEdit::textChanged, helpCode, [helpCode](const QString &text) { helpCode->setText(GetHelpCode(text)); });
    if (auto *cate = qobject_cast<Vel::ClickEdit *>(controls.find(QStringLiteral("b_cateid"))))
        connect(cate, &Vel::ClickEdit::buttonClicked, this, &TMasterForm::chooseCategory);
    TRecordForm::startRecord(mode, id, category);
}

void TMasterForm::prepareNewRecord(const QString &id, const QString &category)
{
    TRecordForm::prepareNewRecord(id, category);
    // Follows the base's preparation, so the given category is what remains in the field.
    if (auto *cate = qobject_cast<QLineEdit *>(FormControls(this).find(QStringLiteral("b_cateid"))))
        cate->setText(category);
}

QString TMasterForm::copiedKey(const QString &key) const
{
    return key + QStringLiteral("复制");
}

// Edits and every row command raise the modified flag; the first column
// numbers the rows, whatever moved them.
void TMasterForm::setUpGrid(Vel::TreeList *grid)
{
    markModifiedOnEdit(grid);
    // A grid without columns has no column 0 to number.
    if (grid->columnCount() > 0)
        renumberOnChange(grid, 0);

    auto *menu = new QMenu(grid);
    if (editsRows()) {
        addRowCommand(menu, QStringLiteral("新增记录"), AppendNode, true);
        addRowCommand(menu, QStringLiteral("删除记录"), DeleteFocusedNode, true);
        addRowCommand(menu, QStringLiteral("插入记录"), InsertNode, true);
    }
    if (offersLayoutSave()) {
        menu->addAction(QStringLiteral("保存设定"), this, [this, menu] {
            // The menu is asked for the grid it belongs to. Layouts are stored under Detail1View,
            // so a second grid must not reach the save: it would overwrite the first grid's
            // layout.
            Vel::TreeList *owner = Vel::TreeList::popupOwner(menu);
            if (owner && owner == layoutGrid())
                SaveColumnLayout(record()->Detail1View, owner);
        });
    }
    addRowCommand(menu, QStringLiteral("上移"), MoveNodeUp, true);
    addRowCommand(menu, QStringLiteral("下移"), MoveNodeDown, true);
    grid->setPopupMenu(menu);
}

// The master row; the first detail grid by Father, the bank accounts by
// father_bank. A kind with one grid leaves the third query as it was; a kind
// without a grid hands the master query in all three places.
TRecordForm::ReportQueries TMasterForm::prepareReport(const QString &key)
{
    TDMObj *dm = dataModule();
    const TRecordObject &r = *record();
    ReportQueries queries;
    // The view name is put into the text because SQL parameters cannot stand for table names; the
    // key is bound. For b_customer the text reads "select * from b_customer where b_id=:b_id".
    queries.master = prepared(dm->q_view, QStringLiteral("select * from %1 where b_id=:b_id").arg(r.MainView),
                              QStringLiteral("b_id"), key);
    if (r.Detail1View.isEmpty()) {
        queries.detail = queries.sheet = queries.master;
        return queries;
    }
    // Master, detail and sheet use three different queries of the data module, so preparing one
    // does not replace the statement of another.
    queries.detail = prepared(dm->q_update,
                              QStringLiteral("SELECT * from %1 where Father=:Father order by serial_number").arg(r.Detail1View),
                              QStringLiteral("Father"), key);
    queries.sheet = dm->q_tmp;
    // For a customer this prepares the bank accounts on q_tmp. Without a second view q_tmp keeps
    // its last statement, which is why kinds with one grid may override the sheet.
    if (!r.Detail2View.isEmpty()) {
        prepared(dm->q_tmp,
                 QStringLiteral("SELECT * from %1 where father_bank=:father_bank order by number_bank").arg(r.Detail2View),
                 QStringLiteral("father_bank"), key);
    }
    return queries;
}

void TMasterForm::chooseCategory()
{
    // MainTable comes from the record, so the record must be bound before the category button is
    // used.
    Select(qobject_cast<QLineEdit *>(FormControls(this).find(QStringLiteral("b_cateid"))), record()->MainTable,
           categoryTable());
}

bool TMasterForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && opensLinks()) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // The filter may see edits outside this form; only its own descendants open links.
        if (edit && isAncestorOf(edit)) {
            if (edit->objectName().compare(QLatin1String("B_Email"), Qt::CaseInsensitive) == 0)
                Vel::UrlOpener::openMail(edit->text());
            else if (edit->objectName().compare(QLatin1String("b_www"), Qt::CaseInsensitive) == 0)
                Vel::UrlOpener::openWeb(edit->text());
        }
    }
    // The double-click is passed on even after a link was opened, so the base still sees it.
    return TRecordForm::eventFilter(watched, event);
}
