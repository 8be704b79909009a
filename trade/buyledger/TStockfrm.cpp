#include "TStockfrm.h"
#include "ui_TStockfrm.h"

#include "TRecordObject_Stock.h"
#include "TViewDetail_Stock.h"

TStockfrm::TStockfrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TStockfrm>())
{
    ui->setupUi(this);
    acceptNumbersOnly({ui->TotalPay});
}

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

QString TStockfrm::reportModuleName() const
{
    return QStringLiteral("采购合同");
}

// The header with the supplier's bank and tax data; the lines as stored.
QString TStockfrm::reportMasterView() const
{
    return QStringLiteral("v_CG_Stock");
}

QString TStockfrm::formulaGroup() const
{
    return QStringLiteral("采购合同");
}

bool TStockfrm::hasLineDetail() const
{
    return true;
}

std::unique_ptr<QDialog> TStockfrm::makeLineDetail() const
{
    return std::make_unique<TViewDetail_Stock>(const_cast<TStockfrm *>(this));
}

QString TStockfrm::priceSearchModule() const
{
    return QStringLiteral("采购合同");
}

QString TStockfrm::priceSearchCaption() const
{
    return QStringLiteral("价格查询");
}

// Earlier prices are those paid to this supplier.
QString TStockfrm::partyControl() const
{
    return QStringLiteral("SupplyID");
}

QString TStockfrm::customerControl() const
{
    return {};
}

QList<TTradeForm::FormPick> TStockfrm::formPicks() const
{
    return {{"SupplyID",
             {"TrvSelectDataToForm", QStringLiteral("b_supply"), QStringLiteral("supply_cght"),
              QStringLiteral("g_username"), QStringLiteral("请选择工厂")}}};
}

// Lines come from export-contract lines unless the product list is chosen.
std::optional<TTradeForm::Pick> TStockfrm::gridPick(const QString &column) const
{
    if (column.compare(QLatin1String("mx_wlid"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (ui->selectfromsp->isChecked())
        return Pick{"TrvSelectDataParamToGrid", QStringLiteral("b_materiel"), QStringLiteral("wl_cght"), QString(),
                    QStringLiteral("请选择商品")};
    return Pick{"SelectDataParamToGrid", QStringLiteral("wx_salesconfirmsub"), QStringLiteral("wxht_cght"), QString(),
                QStringLiteral("请选择商品")};
}

QStringList TStockfrm::commonValueFields() const
{
    return {QStringLiteral("s_progress")};
}

// The dialog counts as an edit of the focused line, confirmed or not.
void TStockfrm::lineDetailClosed(bool)
{
    setModified();
    runFormulasOnFocusedRow();
}
