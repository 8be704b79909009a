/*
 * Edits an export sales contract with product lines in dxTreeList1 and cost rows in lritemgrid. It
 * follows the quotation form closely, but its lines can also be taken from earlier quotations and
 * carry the quotation's number. The constructor sets the columns and the form's description,
 * bindRecord connects the grids to their tables, and gridPick chooses the source for new lines.
 */
#include "TSalesfrm.h"
#include "ui_TSalesfrm.h"

#include "TRecordObject_Sales.h"
#include "TViewDetail_Sales.h"

namespace {

// Shared by the report, the formulas and the price search, which therefore change together.
const QString contractModule = QStringLiteral("外销合同");

} // namespace

TSalesfrm::TSalesfrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TSalesfrm>())
{
    ui->setupUi(this);
    // The quotation's columns plus two: the quotation number, which the user sees, and a line id
    // that stays in the grid hidden and read-only.
    ui->dxTreeList1->setColumnSpecs(productLineColumns() << QStringLiteral("mx_quoteno| 报价单号|width=100")
                                                                << QStringLiteral("mx_lineid|行标识|hidden readonly"));
    // Comes after setupUi because costGrid copies the pointer to lritemgrid, which does not exist
    // earlier.
    setKind({
        .reportModule = contractModule,
        .formulaGroup = contractModule,
        .costGrid = ui->lritemgrid,
        .lineDetail = TTradeKind::dialog<TViewDetail_Sales>(),
        .priceSearchModule = contractModule,
        .formPicks = {{"CustomerID", Pick::customer(QStringLiteral("cust_wxht"))}},
        .commonValueFields = {QStringLiteral("ShippingPort"), QStringLiteral("AimPort"), QStringLiteral("MoneyStyle"),
                              QStringLiteral("Payment"), QStringLiteral("PriceTerm"), QStringLiteral("s_progress"),
                              QStringLiteral("Operator")},
    });
}

TSalesfrm::~TSalesfrm() = default;

std::unique_ptr<TRecordObject> TSalesfrm::makeRecord() const
{
    return std::make_unique<TRecordObject_Sales>();
}

// The header and lines are the tables themselves, for the form and the
// report alike.
void TSalesfrm::bindRecord(TRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("WX_SalesConfirm");
    record.Detail1Table = record.Detail1View = QStringLiteral("WX_SalesConfirmSub");
    record.Detail2Table = record.Detail2View = QStringLiteral("WX_SalesConfirmSub_lr");
    record.DetailList1 = ui->dxTreeList1;
    record.DetailList2 = ui->lritemgrid;
}

// Products come from the product tree or, with "从报价单选择", from the
// lines of earlier quotations.
std::optional<TTradeForm::Pick> TSalesfrm::gridPick(const QString &column) const
{
    if (column.compare(QLatin1String("mx_wlid"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The check box is read at each call, so lines of one contract can come from both sources.
    if (ui->selectfromsp->isChecked())
        return Pick::products(QStringLiteral("wl_wxht"));
    return Pick{"SelectDataParamToGrid", QStringLiteral("wx_quotesub"), QStringLiteral("quote_wxht"), QString(),
                QStringLiteral("请选择商品")};
}
