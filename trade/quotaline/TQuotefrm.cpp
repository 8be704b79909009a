/*
 * Edits an export quotation with two grids: product lines in dxTreeList1 and cost rows in
 * lritemgrid. The constructor sets up columns and the form's description, bindRecord connects the
 * same grids to their tables, and gridPick supplies products for the lines.
 */
#include "TQuotefrm.h"
#include "ui_TQuotefrm.h"

#include "TRecordObject_Quote.h"
#include "TViewDetail_Quote.h"

namespace {

// Shared by the report, the formulas and the price search, which therefore change together.
const QString quotationModule = QStringLiteral("外销报价");

} // namespace

TQuotefrm::TQuotefrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TQuotefrm>())
{
    // Has to come before the rest of the constructor: both grids used below are created by
    // setupUi.
    ui->setupUi(this);
    ui->dxTreeList1->setColumnSpecs(productLineColumns());
    setKind({
        .reportModule = quotationModule,
        .reportMasterView = QStringLiteral("v_wx_quote"),
        .reportDetailView = QStringLiteral("v_wx_quotesub"),
        .formulaGroup = quotationModule,
        .costGrid = ui->lritemgrid,
        .lineDetail = TTradeKind::dialog<TViewDetail_Quote>(),
        .priceSearchModule = quotationModule,
        .formPicks = {{"CustomerID", Pick::customer(QStringLiteral("cust_quote"))}},
        .commonValueFields = {QStringLiteral("ShippingPort"), QStringLiteral("PriceTerm"),
                              QStringLiteral("MoneyStyle"), QStringLiteral("AimPort"), QStringLiteral("Payment"),
                              QStringLiteral("s_progress"), QStringLiteral("Operator")},
    });
}

TQuotefrm::~TQuotefrm() = default;

std::unique_ptr<TRecordObject> TQuotefrm::makeRecord() const
{
    return std::make_unique<TRecordObject_Quote>();
}

void TQuotefrm::bindRecord(TRecordObject &record)
{
    // These names serve the form; the report has its own views, v_wx_quote and v_wx_quotesub,
    // given in the constructor.
    record.MainTable = QStringLiteral("WX_Quote");
    record.MainView = QStringLiteral("wx_quote");
    record.Detail1Table = QStringLiteral("WX_QuoteSub");
    record.Detail1View = QStringLiteral("wx_quotesub");
    record.Detail2Table = record.Detail2View = QStringLiteral("WX_QuoteSub_lr");
    record.DetailList1 = ui->dxTreeList1;
    record.DetailList2 = ui->lritemgrid;
}

// The totals are the formulas' to write.
bool TQuotefrm::marksModified(const QWidget *control) const
{
    // The test is on the object name and is case-sensitive: a control named TotalAmount would not
    // mark the form modified, one named totalAmount would.
    return !control->objectName().startsWith(QLatin1String("Total"));
}

std::optional<TTradeForm::Pick> TQuotefrm::gridPick(const QString &column) const
{
    // Other columns get no pick. Case is ignored, so MX_WLID matches as well.
    if (column.compare(QLatin1String("mx_wlid"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return Pick::products(QStringLiteral("wl_quote"));
}
