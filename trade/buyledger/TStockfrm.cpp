/*
 * Edits a purchase contract and keeps the supplier on its lines equal to the one in the header.
 * The constructor describes the form to TTradeForm through setKind and connects the supplier
 * fields and the grid's picks to followSupplier. That method copies the header's id and name into
 * a range of rows, and readyToSave runs it once more over all rows before a save. New lines come
 * from export-contract lines or the product list, as gridPick decides.
 */
#include "TStockfrm.h"
#include "ui_TStockfrm.h"

#include "TRecordObject_Stock.h"
#include "TViewDetail_Stock.h"

#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>

namespace {

// One name selects the report, the formulas and the price search, so changing it changes all
// three.
const QString purchaseModule = QStringLiteral("采购合同");

} // namespace

TStockfrm::TStockfrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TStockfrm>())
{
    ui->setupUi(this);
    setKind({
        .reportModule = purchaseModule,
        // The header with the supplier's bank and tax data; the lines as stored.
        .reportMasterView = QStringLiteral("v_CG_Stock"),
        .formulaGroup = purchaseModule,
        .lineDetail = TTradeKind::dialog<TViewDetail_Stock>(),
        .priceSearchModule = purchaseModule,
        .priceSearchCaption = QStringLiteral("价格查询"),
        // Earlier prices are those paid to this supplier.
        .partyControl = QStringLiteral("SupplyID"),
        .customerControl = QString(),
        .formPicks = {{"SupplyID",
                       {"TrvSelectDataToForm", QStringLiteral("b_supply"), QStringLiteral("supply_cght"),
                        QStringLiteral("g_username"), QStringLiteral("请选择工厂")}}},
        .commonValueFields = {QStringLiteral("s_progress")},
    });
    // Id and name arrive as two separate changes. The first may copy the new id with the old name;
    // the second then rewrites every row with both new values.
    connect(ui->SupplyID, &QLineEdit::textChanged, this, &TStockfrm::allFollowSupplier);
    connect(ui->SupplyName, &QLineEdit::textChanged, this, &TStockfrm::allFollowSupplier);
    // A picked line can bring its source's supplier along, so that one row is overwritten at once.
    connect(ui->dxTreeList1, &Vel::TreeList::picked, this, [this](int row) { followSupplier(row, row); });
}

// Defined here, where Ui::TStockfrm is complete; unique_ptr cannot delete the forward-declared
// type the header knows.
TStockfrm::~TStockfrm() = default;

std::unique_ptr<TRecordObject> TStockfrm::makeRecord() const
{
    return std::make_unique<TRecordObject_Stock>();
}

void TStockfrm::bindRecord(TRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("CG_Stock");
    record.Detail1Table = record.Detail1View = QStringLiteral("CG_StockSub");
    record.DetailList1 = ui->dxTreeList1;
}

// Lines come from export-contract lines unless the product list is chosen.
std::optional<TTradeForm::Pick> TStockfrm::gridPick(const QString &column) const
{
    if (column.compare(QLatin1String("mx_wlid"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (ui->selectfromsp->isChecked())
        return Pick::products(QStringLiteral("wl_cght"));
    return Pick{"SelectDataParamToGrid", QStringLiteral("wx_salesconfirmsub"), QStringLiteral("wxht_cght"), QString(),
                QStringLiteral("请选择商品")};
}

// The dialog counts as an edit of the focused line, confirmed or not.
void TStockfrm::lineDetailClosed(bool)
{
    setModified();
    runFormulasOnFocusedRow();
}

bool TStockfrm::readyToSave()
{
    // The base check goes first, so a refused save leaves the lines untouched.
    if (!TTradeForm::readyToSave())
        return false;
    allFollowSupplier();
    return true;
}

void TStockfrm::allFollowSupplier()
{
    // With no rows the range is 0 to -1 and the loop does not run.
    followSupplier(0, ui->dxTreeList1->rowCount() - 1);
}

void TStockfrm::followSupplier(int first, int last)
{
    const QString id = ui->SupplyID->text();
    // Clearing the header's supplier leaves the lines with the supplier they had.
    if (id.isEmpty())
        return;
    const QString name = ui->SupplyName->text();
    for (int row = first; row <= last; ++row) {
        ui->dxTreeList1->setCell(row, QStringLiteral("mx_supplyid"), id);
        ui->dxTreeList1->setCell(row, QStringLiteral("mx_supplyname"), name);
    }
}
