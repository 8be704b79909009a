/*
 * Runs the trade document forms from the description in m_kind; a missing formula group, detail
 * factory or price search module leaves that feature out. Setting up the line grid creates the
 * formula object and ties cell edits to it. Starting a record connects the header picks before the
 * base loads, and the row signals afterwards. Cell edits, removed or moved rows, picked lines and
 * the closed detail dialog all end in runFormulas, which a flag keeps from running inside itself.
 * The kind must therefore be set before the grids are set up or a record starts.
 */
#include "TTradeForm.h"

#include <framework/binding/ControlText.h>
#include <framework/binding/FormControls.h>
#include <framework/binding/TypedPickCodes.h>
#include <framework/data/KV_FunLib.h>
#include <framework/data/TDMObj.h>
#include <framework/formulas/TComponentMath.h>
#include <framework/grids/TreeListRoutines.h>
#include <framework/records/TRecordObject.h>

#include <platform/core/ModuleEntries.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/LibraryLoader.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/NumberValidator.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

using Vel::Application;

namespace {

const QString costItemFlag = QStringLiteral("ml");

// The line's number fields take numbers as its grid's number cells do.
void takeNumbersLikeTheGrid(QDialog *dialog, const Vel::TreeList *grid)
{
    // A field belongs to a column when its object name equals the column name; fields without such
    // a column, or over a text column, stay as they are. The decimals come from the column, so a
    // field mx_amount over a number column declared with decimals=2 takes two places.
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
        const Vel::TreeListColumn *column = grid->columnByName(edit->objectName());
        if (column && column->isNumber())
            Vel::NumberValidator::attach(edit, column->decimals());
    }
}

} // namespace

TTradeForm::TTradeForm(QWidget *owner)
    : TRecordForm(owner)
{
}

TTradeForm::~TTradeForm() = default;

QStringList TTradeForm::productLineColumns()
{
    // Each entry is name|caption|options, with the options separated by spaces. The names are also
    // keys for other code: setUpLineGrid numbers by serial_number and searchPriceHistory reads
    // mx_wlid, so renaming one here means changing its users as well.
    return {
        QStringLiteral("serial_number|项号|readonly width=40"),
        QStringLiteral("father|Father|hidden readonly"),
        QStringLiteral("mx_wlid|货号|button width=90 color=#ffff80"),
        QStringLiteral("mx_b_name|简称|width=100 color=#ffff80"),
        QStringLiteral("mx_b_ggxh|型号规格|width=90 color=#ffff80"),
        QStringLiteral("mx_b_des_e|英文描述|width=160"),
        QStringLiteral("mx_b_des_c|中文描述|width=160"),
        QStringLiteral("mx_b_package|包装描述|width=120 color=#ffff80"),
        QStringLiteral("mx_b_unit_o|外包装单位|width=70 color=#ffff80"),
        QStringLiteral("mx_cartons|件数|width=60 color=#ffff80"),
        QStringLiteral("mx_b_qtypercarton|每件装量|width=60 color=#ffff80"),
        QStringLiteral("mx_productqty|数量|width=70"),
        QStringLiteral("mx_b_unit_s|单位|width=50 color=#ffff80"),
        QStringLiteral("mx_price|单价|width=70"),
        QStringLiteral("mx_amount|金额|width=90 color=#ffff80 decimals=2"),
        QStringLiteral("mx_supplyid|供应商编号|button width=80 color=#ffff80"),
        QStringLiteral("mx_supplyname|供应商名称|width=140 color=#ffff80"),
        QStringLiteral("mx_b_price|采购参考单价|width=80 color=#ffff80"),
        QStringLiteral("mx_b_singlenw|单箱净重|width=70 color=#ffff80"),
        QStringLiteral("mx_b_singlegw|单箱毛重|width=70 color=#ffff80"),
        QStringLiteral("mx_b_singlevol|单箱体积|width=70 color=#ffff80"),
        QStringLiteral("mx_nw|净重小计|width=70 color=#ffff80"),
        QStringLiteral("mx_gw|毛重小计|width=70 color=#ffff80"),
        QStringLiteral("mx_vol|体积小计|width=70 color=#ffff80"),
        QStringLiteral("mx_outjustmark|外箱正唛|width=120"),
        QStringLiteral("mx_outsidemark|外箱侧唛|width=120"),
        QStringLiteral("mx_b_outsize_length|长|width=50"),
        QStringLiteral("mx_b_outsize_width|宽|width=50"),
        QStringLiteral("mx_b_outsize_height|高|width=50"),
        QStringLiteral("mx_bz1|备注1|width=100"),
        QStringLiteral("mx_bz2|备注2|width=100"),
        QStringLiteral("mx_bz3|备注3|width=100"),
    };
}

Vel::TreeList *TTradeForm::lineGrid() const
{
    // Null while the form has no record, so callers that can run that early test the result.
    return record() ? record()->DetailList1.data() : nullptr;
}

std::optional<TTradeForm::Pick> TTradeForm::gridPick(const QString &) const
{
    // Without an override a button column does nothing when clicked: pickIntoGrid returns on an
    // empty pick.
    return std::nullopt;
}

QString TTradeForm::reportModuleName() const
{
    return m_kind.reportModule;
}

void TTradeForm::startRecord(const QString &mode, const QString &id, const QString &category)
{
    const FormControls controls(this);
    m_typedCodes = new TypedPickCodes(this);
    for (const FormPick &pick : m_kind.formPicks) {
        auto *edit = qobject_cast<Vel::ClickEdit *>(controls.find(QLatin1String(pick.control)));
        // A pick whose control is absent from the layout, or is not a ClickEdit, is passed over,
        // and the others still work.
        if (!edit)
            continue;
        // The pick is captured by value because the loop's reference ends long before a click
        // comes. The selection runs inside pickThrough, so the object that watches typed codes for
        // this edit also knows of the pick.
        connect(edit, &Vel::ClickEdit::buttonClicked, this, [this, pick, edit] {
            Application::reported([&] { m_typedCodes->pickThrough(edit, [&] { pickIntoForm(pick); }); });
        });
        m_typedCodes->watch(edit, pick.pick.module, pick.pick.selection);
    }
    TRecordForm::startRecord(mode, id, category);
    // Only after loading: rows removed or moved from now on are the user's,
    // and the totals follow them. A new row is left alone: it is empty until
    // typed or picked into, and the group would only write zeros into it.
    if (Vel::TreeList *grid = lineGrid()) {
        QAbstractItemModel *rows = grid->model();
        connect(rows, &QAbstractItemModel::rowsRemoved, this, &TTradeForm::runFormulasGuarded);
        connect(rows, &QAbstractItemModel::rowsMoved, this, &TTradeForm::runFormulasGuarded);
    }
}

QList<TRecordForm::ToolButton> TTradeForm::toolButtons() const
{
    return {
        {"SpeedButton1", Command::Save},
        {"SpeedButton2", Command::Copy},
        {"SpeedButton6", Command::Preview},
        {"SpeedButton7", Command::Exit},
    };
}

void TTradeForm::prepareNewRecord(const QString &id, const QString &category)
{
    TRecordForm::prepareNewRecord(id, category);
    loadlritem();
}

QString TTradeForm::copiedKey(const QString &key) const
{
    // Key A1 is copied under 复制A1.
    return QStringLiteral("复制") + key;
}

// Every grid's edits are changes of the record; the line grid has more.
void TTradeForm::setUpGrid(Vel::TreeList *grid)
{
    markModifiedOnEdit(grid);
    if (grid == lineGrid())
        setUpLineGrid(grid);
}

void TTradeForm::setUpLineGrid(Vel::TreeList *grid)
{
    // A grid without a serial_number column is simply left unnumbered.
    if (const Vel::TreeListColumn *number = grid->columnByName(QStringLiteral("serial_number")))
        renumberOnChange(grid, number->index());

    // With no formula group ComponentMath1 stays null, and that null is what runFormulas,
    // runFormulasOnFocusedRow and pickIntoGrid test to do nothing.
    if (!m_kind.formulaGroup.isEmpty()) {
        ComponentMath1 = new TComponentMath(this);
        ComponentMath1->dxTreeList = grid;
        ComponentMath1->AutoOpenConnection = true;
        ComponentMath1->TotalColIndex = 0;
        connect(grid, &Vel::TreeList::edited, this,
                [this] { Application::reported([this] { runFormulasOnFocusedRow(); }); });
    }

    for (Vel::TreeListColumn *column : grid->columns()) {
        if (column->kind() == Vel::TreeListColumn::Kind::Button) {
            // Only the column's name is kept; which pick it means is asked from gridPick at the
            // click.
            connect(column, &Vel::TreeListColumn::editButtonClicked, this,
                    [this, name = column->name()] { Application::reported([&] { pickIntoGrid(name); }); });
        }
    }

    const auto detail = [this] { Application::reported([this] { showLineDetail(); }); };
    if (m_kind.lineDetail) {
        connect(grid, &QAbstractItemView::doubleClicked, this, detail);
        connect(grid->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, detail);
    }

    const auto saveLayout = [this, grid] {
        Application::reported([&] {
            // SaveColumnLayout is handed no data module, so DMObj is pointed at this form's one
            // first. The layout goes under the name of the detail view, the same name showEvent
            // reads it back by.
            DMObj = dataModule();
            SaveColumnLayout(record()->Detail1View, grid);
        });
    };
    auto *menu = new QMenu(grid);
    addRowCommand(menu, QStringLiteral("新增记录"), AppendNode, true);
    addRowCommand(menu, QStringLiteral("删除记录"), DeleteFocusedNode, true);
    addRowCommand(menu, QStringLiteral("插入记录"), InsertNode, true);
    if (m_kind.lineDetail) {
        menu->addAction(QStringLiteral("保存设定"), this, saveLayout);
        menu->addAction(QStringLiteral("详细信息"), this, detail);
    }
    menu->addSeparator();
    addRowCommand(menu, QStringLiteral("上移"), MoveNodeUp, true);
    addRowCommand(menu, QStringLiteral("下移"), MoveNodeDown, true);
    // With a detail dialog this command already stands further up beside 详细信息; the two opposite
    // conditions keep it in the menu exactly once.
    if (!m_kind.lineDetail)
        menu->addAction(QStringLiteral("保存设定"), this, saveLayout);
    if (!m_kind.priceSearchModule.isEmpty()) {
        menu->addSeparator();
        menu->addAction(m_kind.priceSearchCaption, this,
                        [this] { Application::reported([this] { searchPriceHistory(); }); });
    }
    grid->setPopupMenu(menu);
}

QList<Vel::ClickEdit *> TTradeForm::commonValuePicks() const
{
    const FormControls controls(this);
    QList<Vel::ClickEdit *> picks;
    for (const QString &name : m_kind.commonValueFields) {
        // Names without a matching ClickEdit are left out, so the list may be shorter than the
        // kind's, but it keeps the kind's order.
        if (auto *edit = qobject_cast<Vel::ClickEdit *>(controls.find(name)))
            picks << edit;
    }
    return picks;
}

// The header and lines as stored, and the own company.
TRecordForm::ReportQueries TTradeForm::prepareReport(const QString &key)
{
    // The kind may print from views of its own; an empty name falls back to the view the record
    // itself uses. View names cannot be bound as parameters, so they are set into the SQL text,
    // while the key is bound. Three different query objects are used so that header, lines and
    // company can be open at the same time.
    const QString masterView = m_kind.reportMasterView.isEmpty() ? record()->MainView : m_kind.reportMasterView;
    const QString detailView = m_kind.reportDetailView.isEmpty() ? record()->Detail1View : m_kind.reportDetailView;
    TDMObj *dm = dataModule();
    ReportQueries queries;
    queries.master = prepared(dm->q_view, QStringLiteral("select * from %1 where b_id=:b_id").arg(masterView),
                              QStringLiteral("b_id"), key);
    queries.detail = prepared(dm->q_update,
                              QStringLiteral("SELECT * from %1 where Father=:Father order by serial_number")
                                  .arg(detailView),
                              QStringLiteral("Father"), key);
    queries.sheet = prepared(dm->q_tmp, QStringLiteral("SELECT * from b_setcompany where b_id=:b_id"),
                             QStringLiteral("b_id"), QStringLiteral("1"));
    return queries;
}

// The preview prints what is stored: unsaved changes are offered for saving
// first, and a failed save leaves the preview.
bool TTradeForm::readyForPreview()
{
    return confirmDropChanges();
}

// A code typed into a header pick edit names a record, or the save waits.
bool TTradeForm::readyToSave()
{
    // m_typedCodes is created in startRecord, so a save can only be asked for after that.
    return m_typedCodes->check();
}

void TTradeForm::loadlritem()
{
    Vel::TreeList *grid = m_kind.costGrid;
    if (!grid)
        return;
    Vel::SqlQuery &q = *dataModule()->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select * from s_lritemlib where itemflag=:flag order by itemno"));
    q.paramByName(QStringLiteral("flag")).setString(costItemFlag);
    q.open();
    // Cleared only once the query is open, so an error thrown by open leaves the rows already
    // there in place.
    grid->clear();
    for (q.first(); !q.eof(); q.next()) {
        const int row = grid->appendRow();
        grid->setCell(row, QStringLiteral("itemno"), q.fieldByName(QStringLiteral("itemno")).asString());
        grid->setCell(row, QStringLiteral("itemcaption"), q.fieldByName(QStringLiteral("itemcaption")).asString());
    }
    q.close();
}

void TTradeForm::showLineDetail()
{
    Vel::TreeList *grid = lineGrid();
    if (!grid || grid->focusedRow() < 0)
        return;
    bool accepted = false;
    {
        if (!m_kind.lineDetail)
            return;
        // The dialog has the form as its parent but is owned by the unique_ptr, and the inner
        // block ends its life. While it lives, its controls are children of the form and carry the
        // names of line columns.
        const std::unique_ptr<QDialog> dialog = m_kind.lineDetail(this);
        takeNumbersLikeTheGrid(dialog.get(), grid);
        TRecordObject::NodeToControls(dialog.get(), grid);
        accepted = Vel::DialogService::exec(dialog.get()) == QDialog::Accepted;
        if (accepted)
            TRecordObject::ControlsToNode(dialog.get(), grid);
    }
    // The dialog's controls are gone: the formulas see the form alone.
    lineDetailClosed(accepted);
}

void TTradeForm::lineDetailClosed(bool accepted)
{
    // A cancelled dialog still runs the formulas but does not by itself mark the record as
    // changed.
    if (accepted)
        setModified();
    runFormulas();
}

void TTradeForm::runFormulasOnFocusedRow()
{
    if (!ComponentMath1)
        return;
    // The switch is not put back after the run: once a cell was edited, later runs, such as the
    // one after a removed row, also keep to the focused row. Only pickIntoGrid lifts it, for a
    // single run.
    ComponentMath1->FocusedRowOnly = true;
    runFormulas();
}

void TTradeForm::searchPriceHistory()
{
    Vel::TreeList *grid = lineGrid();
    if (m_kind.priceSearchModule.isEmpty() || !grid || grid->focusedRow() < 0)
        return;
    Vel::LibraryLoader pricetrail(QStringLiteral("Pricetrail"));
    const auto search = pricetrail.entry<Vel::Entries::PriceSearch>("PriceSearch");
    if (!search)
        return;
    pricetrail.keepLoaded();
    // If the kind's party control is not on the form, the search gets an empty party.
    const QString party = ControlText::read(FormControls(this).find(m_kind.partyControl)).value_or(QString());
    search(qApp, grid->cell(grid->focusedRow(), QStringLiteral("mx_wlid")), party, m_kind.priceSearchModule);
    KV_FunLib::FitActiveMDIChild();
}

void TTradeForm::runFormulas()
{
    // A run that starts while another is under way, for instance from a signal set off by the
    // values being written, returns here instead of nesting.
    if (!ComponentMath1 || m_formulasRunning)
        return;
    m_formulasRunning = true;
    try {
        ComponentMath1->SetADOConnection(dataModule()->ADOConnection);
        ComponentMath1->RunExpressionGroup(m_kind.formulaGroup);
    } catch (...) {
        m_formulasRunning = false;
        throw;
    }
    m_formulasRunning = false;
}

void TTradeForm::runFormulasGuarded()
{
    Application::reported([this] { runFormulas(); });
}

void TTradeForm::pickIntoForm(const FormPick &pick)
{
    Vel::LibraryLoader pickwell(QStringLiteral("Pickwell"));
    // The kind chooses the entry by name, but the signature is fixed here, so an entry named in a
    // form pick must be callable as SelectDataToForm. In pickIntoGrid the same holds for
    // SelectDataParamToGrid.
    const auto select = pickwell.entry<Vel::Entries::SelectDataToForm>(pick.pick.entry);
    if (!select)
        return;
    pickwell.keepLoaded();
    select(pick.pick.module, this, pick.pick.selection, pick.pick.closeFlag, pick.pick.caption);
}

void TTradeForm::pickIntoGrid(const QString &column)
{
    const std::optional<Pick> pick = gridPick(column);
    Vel::TreeList *grid = lineGrid();
    if (!pick || !grid)
        return;
    Vel::LibraryLoader pickwell(QStringLiteral("Pickwell"));
    const auto select = pickwell.entry<Vel::Entries::SelectDataParamToGrid>(pick->entry);
    if (!select)
        return;
    pickwell.keepLoaded();
    // The grid announces what the selection wrote (picked), which marks the
    // record. Picked lines keep their quantities and prices; the formulas
    // then run over every row, so the totals take them in.
    int picks = 0;
    // The signals are only counted while the selection runs, and the formulas follow once
    // afterwards: three picked lines mean a count of three and one run. A selection that picks
    // nothing leaves the count at zero and starts no run.
    const QMetaObject::Connection counting = connect(grid, &Vel::TreeList::picked, this, [&picks] { ++picks; });
    select(pick->module, grid, pick->selection, pick->closeFlag, pick->caption, QStringList());
    disconnect(counting);
    if (picks > 0 && ComponentMath1) {
        // The earlier setting is put back after the run. If a cell was edited before, the switch
        // is true here, goes to false so that every picked row is calculated, and is true again
        // for the next edit.
        const bool focusedRowOnly = ComponentMath1->FocusedRowOnly;
        ComponentMath1->FocusedRowOnly = false;
        runFormulasGuarded();
        ComponentMath1->FocusedRowOnly = focusedRowOnly;
    }
}

bool TTradeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && !m_kind.customerControl.isEmpty()) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // The name alone could also match an edit in another window, hence the test that the edit
        // lies within this form. An empty customer field falls through to the base and keeps its
        // usual double-click.
        if (edit && isAncestorOf(edit) && edit->objectName().compare(m_kind.customerControl, Qt::CaseInsensitive) == 0
            && !edit->text().isEmpty()) {
            const QString id = edit->text();
            Application::reported([&] { KV_FunLib::OpenMasterRecord(QStringLiteral("b_customer"), id); });
            // Returning true ends the event here, so the edit does not also select the word under
            // the mouse.
            return true;
        }
    }
    return TRecordForm::eventFilter(watched, event);
}

// The line grid takes its stored layout when the form is first shown.
void TTradeForm::showEvent(QShowEvent *event)
{
    TRecordForm::showEvent(event);
    if (m_layoutApplied || !lineGrid())
        return;
    // Set before the layout is applied, so an attempt that fails is not repeated at each later
    // show. A show without a line grid returns earlier and leaves the flag down, so a later one
    // can still apply the layout.
    m_layoutApplied = true;
    Application::reported([this] {
        DMObj = dataModule();
        ApplyColumnLayout(record()->Detail1View, lineGrid());
    });
}
