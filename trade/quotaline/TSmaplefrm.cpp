/*
 * Edits a sample dispatch with a single grid of lines and no preview. The constructor gives
 * TTradeForm a short description without formula group, cost grid or line dialog, and gridPick
 * offers choices for goods and for their suppliers.
 */
#include "TSmaplefrm.h"
#include "ui_TSmaplefrm.h"

#include "TRecordObject_Smaple.h"

TSmaplefrm::TSmaplefrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TSmaplefrm>())
{
    ui->setupUi(this);
    // The customer pick names its own selector, SelectDataToForm, where the quotation and contract
    // forms leave that argument out.
    setKind({
        .reportModule = QStringLiteral("要样寄样管理"),
        .formPicks = {{"CustomerID", Pick::customer(QStringLiteral("cust_sample"), "SelectDataToForm")}},
        .commonValueFields = {QStringLiteral("s_progress"), QStringLiteral("Operator")},
    });
}

TSmaplefrm::~TSmaplefrm() = default;

std::unique_ptr<TRecordObject> TSmaplefrm::makeRecord() const
{
    return std::make_unique<TRecordObject_Smaple>();
}

void TSmaplefrm::bindRecord(TRecordObject &record)
{
    // Table and view differ here, unlike in the sales contract: changes belong to WX_Sample and
    // WX_SampleSub, rows are loaded through the views.
    record.MainTable = QStringLiteral("WX_Sample");
    record.MainView = QStringLiteral("v_wx_samplemain");
    record.Detail1Table = QStringLiteral("WX_SampleSub");
    record.Detail1View = QStringLiteral("v_wx_samplesub");
    record.DetailList1 = ui->dxTreeList1;
}

// Samples have no report.
bool TSmaplefrm::readyForPreview()
{
    return false;
}

std::optional<TTradeForm::Pick> TSmaplefrm::gridPick(const QString &column) const
{
    // Goods and supplier are chosen separately for a line; any other column falls through to no
    // pick.
    if (column.compare(QLatin1String("GoodsID"), Qt::CaseInsensitive) == 0) {
        return Pick{"SelectDataParamToGrid", QStringLiteral("b_sp"), QStringLiteral("sp_sample"), QString(),
                    QStringLiteral("请选择商品")};
    }
    if (column.compare(QLatin1String("supplyid"), Qt::CaseInsensitive) == 0) {
        return Pick{"SelectDataParamToGrid", QStringLiteral("b_supply"), QStringLiteral("supply_sp"), QString(),
                    QStringLiteral("请选择供应商")};
    }
    return std::nullopt;
}
