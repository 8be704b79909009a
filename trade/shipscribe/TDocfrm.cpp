/*
 * Edits a shipping document whose product lines in dxTreeList1 are the source of the customs lines
 * in bggrid. Product lines come from a cell pick or the picker dialog; importCustomsLines then
 * copies them across, after which the customs lines have a formula group of their own. setUpGrid
 * builds the customs formula runner and the row menu when it is handed bggrid, and this must
 * happen before runCustomsFormulas is called. Reports read the stored rows through three queries
 * on the data module, not the grids.
 */
#include "TDocfrm.h"
#include "ui_TDocfrm.h"

#include "TRecordObject_Doc.h"
#include "TViewDetail_Doc.h"
#include "Tcy_tyselectfrm.h"

#include <framework/data/TDMObj.h>
#include <framework/formulas/TComponentMath.h>
#include <framework/grids/TreeListRoutines.h>
#include <framework/records/TRecordObject.h>
#include <framework/rights/RightsGate.h>

#include <platform/treelist/TreeList.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QMenu>

namespace {

// Separate from the formula group given to setKind, so customs lines and product lines are
// calculated by different formulas.
const QString customsGroup = QStringLiteral("单证-报关");

// Customs column := product column, for "导入报关数据".
constexpr std::pair<const char *, const char *> customsFromProduct[] = {
    {"bg_b_des_e", "mx_b_des_e"}, {"bg_b_des_c", "mx_b_des_c"}, {"bg_qty", "mx_productqty"},
    {"bg_b_unit_s", "mx_b_unit_s"}, {"bg_price", "mx_wxprice"}, {"bg_amount", "mx_amount"},
    {"bg_b_unit_o", "mx_b_unit_o"}, {"bg_cartons", "mx_cartons"}, {"bg_vol", "mx_vol"},
    {"bg_gw", "mx_gw"}, {"bg_nw", "mx_nw"}, {"bg_wlid", "mx_wlid"},
};

} // namespace

TDocfrm::TDocfrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TDocfrm>())
{
    ui->setupUi(this);
    setKind({
        .reportModule = QStringLiteral("单证管理"),
        .formulaGroup = QStringLiteral("单证-出运"),
        .lineDetail = TTradeKind::dialog<TViewDetail_Doc>(),
        .formPicks = {{"CustomerID", Pick::customer(QStringLiteral("cust_doc"))},
                      {"GoodAgentID",
                       {"TrvSelectDataToForm", QStringLiteral("b_othercompany"), QStringLiteral("forward_cy"),
                        QStringLiteral("g_username"), QStringLiteral("请选择货代公司")}}},
        .commonValueFields = {QStringLiteral("Payment"), QStringLiteral("PriceTerm"), QStringLiteral("MoneyStyle"),
                              QStringLiteral("DestCountry"), QStringLiteral("s_progress"), QStringLiteral("Transport"),
                              QStringLiteral("AimPort"), QStringLiteral("ShippingPort")},
    });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { Vel::Application::reported([this] { importCustomsLines(); }); });
    // One handler serves both buttons that open the picker. It captures just the form's pointer,
    // so each connection can hold its own copy.
    const auto picker = [this] { Vel::Application::reported([this] { showProductPicker(); }); };
    connect(ui->SpeedButton3, &QToolButton::clicked, this, picker);
    connect(ui->BitBtn1, &QPushButton::clicked, this, picker);
}

TDocfrm::~TDocfrm() = default;

std::unique_ptr<TRecordObject> TDocfrm::makeRecord() const
{
    return std::make_unique<TRecordObject_Doc>();
}

void TDocfrm::bindRecord(TRecordObject &record)
{
    // The names serve as table and view alike. The second detail is the customs lines, which are
    // thus part of the record like the product lines.
    record.MainTable = record.MainView = QStringLiteral("doc_document");
    record.Detail1Table = record.Detail1View = QStringLiteral("doc_documentSub");
    record.Detail2Table = record.Detail2View = QStringLiteral("doc_documentsub_bg");
    record.DetailList1 = ui->dxTreeList1;
    record.DetailList2 = ui->bggrid;
}

QList<TRecordForm::ToolButton> TDocfrm::toolButtons() const
{
    // SpeedButton3 is not listed because the constructor connects it to the product picker itself.
    return {
        {"SpeedButton1", Command::Save},
        {"SpeedButton6", Command::Preview},
        {"SpeedButton4", Command::Exit},
    };
}

// The header, the product lines and the customs lines as stored.
TRecordForm::ReportQueries TDocfrm::prepareReport(const QString &key)
{
    // Each result needs a query object of its own, as all three are handed back together;
    // preparing two on one object would lose the first.
    TDMObj *dm = dataModule();
    ReportQueries queries;
    queries.master = prepared(dm->q_view, QStringLiteral("select * from doc_document where b_id=:b_id"),
                              QStringLiteral("b_id"), key);
    queries.detail = prepared(dm->q_update,
                              QStringLiteral("SELECT * from doc_documentSub where father=:father order by serial_number"),
                              QStringLiteral("father"), key);
    // Sorted by b_number, the column that setUpCustomsGrids has renumbered in the customs grid, so
    // the report follows the row order stored from there.
    queries.sheet = prepared(dm->q_tmp,
                             QStringLiteral("SELECT * from doc_documentsub_bg where bg_father=:bg_father order by b_number"),
                             QStringLiteral("bg_father"), key);
    return queries;
}

std::optional<TTradeForm::Pick> TDocfrm::gridPick(const QString &column) const
{
    if (column.compare(QLatin1String("mx_wlid"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return Pick::products(QStringLiteral("wl_doc"));
}

// The dialog is handled as a cell edit of its line.
void TDocfrm::lineDetailClosed(bool accepted)
{
    // A cancelled dialog does not mark the form modified, but the formulas below run in either
    // case.
    if (accepted)
        setModified();
    runFormulasOnFocusedRow();
}

void TDocfrm::setUpGrid(Vel::TreeList *grid)
{
    // The base set-up applies to each grid passed in; the customs part is added for bggrid alone
    // and takes care of the extension grid at the same time.
    TTradeForm::setUpGrid(grid);
    if (grid == ui->bggrid)
        setUpCustomsGrids();
}

// The customs grid and the extension grid share one menu; each command acts
// on the grid that opened it.
void TDocfrm::setUpCustomsGrids()
{
    Vel::TreeList *customs = ui->bggrid;
    Vel::TreeList *extension = ui->dxTreeList2;
    // Each grid has its own number column. The designs must keep columns named b_number and
    // kz_number, because the index is taken straight from the lookup.
    renumberOnChange(customs, customs->columnByName(QStringLiteral("b_number"))->index());
    renumberOnChange(extension, extension->columnByName(QStringLiteral("kz_number"))->index());

    m_customsMath = new TComponentMath(this);
    m_customsMath->dxTreeList = customs;
    m_customsMath->AutoOpenConnection = true;
    m_customsMath->TotalColIndex = 0;
    // Shared by two signals, so a double click recalculates the focused customs row just as an
    // edit does.
    const auto formulas = [this] { Vel::Application::reported([this] { runCustomsFormulas(); }); };
    connect(customs, &Vel::TreeList::edited, this, formulas);
    connect(customs, &QAbstractItemView::doubleClicked, this, formulas);

    // Owned by the form rather than by a grid, since both grids use it.
    auto *menu = new QMenu(this);
    addRowCommand(menu, QStringLiteral("新增记录"), AppendNode, true);
    addRowCommand(menu, QStringLiteral("删除记录"), DeleteFocusedNode, true);
    addRowCommand(menu, QStringLiteral("上移"), MoveNodeUp, true);
    addRowCommand(menu, QStringLiteral("下移"), MoveNodeDown, true);
    customs->setPopupMenu(menu);
    extension->setPopupMenu(menu);
}

void TDocfrm::runCustomsFormulas()
{
    // The connection is taken from the data module anew for each run, before the expressions are
    // evaluated.
    m_customsMath->SetADOConnection(dataModule()->ADOConnection);
    // An edit concerns one row, so the other customs rows are not recalculated.
    m_customsMath->FocusedRowOnly = true;
    m_customsMath->RunExpressionGroup(customsGroup);
}

void TDocfrm::importCustomsLines()
{
    Vel::TreeList *products = ui->dxTreeList1;
    Vel::TreeList *customs = ui->bggrid;
    products->closeEditor();
    // Leaves before setModified, so an import without product lines does not count as a change.
    if (products->rowCount() == 0)
        return;
    for (int source = 0; source < products->rowCount(); ++source) {
        // Rows already in the customs grid stay: with 2 there and 3 product lines, the grid ends
        // up with 5.
        const int row = customs->appendRow();
        // The first name of a pair is the customs column written, the second the product column
        // read. Most pairs just swap mx_ for bg_, but bg_qty takes mx_productqty and bg_price
        // takes mx_wxprice, so the names cannot be derived from each other.
        for (const auto &[to, from] : customsFromProduct)
            customs->setCell(row, QLatin1String(to), products->cell(source, QLatin1String(from)));
    }
    setModified();
    // Runs once after the loop, when all rows are in place, not once per copied row.
    runCustomsFormulas();
}

void TDocfrm::showProductPicker()
{
    // The picker lists export contracts and their purchase lines.
    const RightsGate gate(*dataModule()->ADOConnection);
    // Both rights are required, because the picker shows data of both documents. If the first is
    // refused, the second is not asked for.
    if (!gate.mayDo(QStringLiteral("wx_salesconfirm"), RightsGate::Action::Open, this)
        || !gate.mayDo(QStringLiteral("cg_stock"), RightsGate::Action::Open, this))
        return;
    // The product page is brought to the front before the dialog opens, so the grid the picker
    // works on is the one in view.
    ui->PageControl1->setCurrentWidget(ui->TabSheet4);
    ui->Notebook1->setCurrentWidget(ui->NotebookPage1);
    {
        // The inner block destroys the picker before the formulas run.
        Tcy_tyselectfrm picker(this, ui->dxTreeList1, dataModule());
        Vel::DialogService::exec(&picker);
    }
    // Depends on the grid, not on how the dialog ended; with no rows there is no line to
    // calculate.
    if (ui->dxTreeList1->rowCount() > 0)
        runFormulasOnFocusedRow();
}
