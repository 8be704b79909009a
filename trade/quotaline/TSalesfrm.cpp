#include "TSalesfrm.h"
#include "ui_TSalesfrm.h"

#include "TRecordObject_Sales.h"
#include "TViewDetail_Sales.h"

namespace {

const QString contractModule = QStringLiteral("外销合同");

} // namespace

TSalesfrm::TSalesfrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TSalesfrm>())
{
    ui->setupUi(this);
    ui->dxTreeList1->setColumnSpecs(productLineColumns() << QStringLiteral("mx_quoteno| 报价单号|width=100"));
    acceptNumbersOnly({ui->TotalReceive});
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

QString TSalesfrm::reportModuleName() const
{
    return contractModule;
}

QString TSalesfrm::formulaGroup() const
{
    return contractModule;
}

Vel::TreeList *TSalesfrm::costGrid() const
{
    return ui->lritemgrid;
}

bool TSalesfrm::hasLineDetail() const
{
    return true;
}

std::unique_ptr<QDialog> TSalesfrm::makeLineDetail() const
{
    return std::make_unique<TViewDetail_Sales>(const_cast<TSalesfrm *>(this));
}

QString TSalesfrm::priceSearchModule() const
{
    return contractModule;
}

QList<TTradeForm::FormPick> TSalesfrm::formPicks() const
{
    return {{"CustomerID",
             {"TrvSelectDataToForm", QStringLiteral("b_customer"), QStringLiteral("cust_wxht"),
              QStringLiteral("g_username"), QStringLiteral("请选择客户")}}};
}

// Products come from the product tree or, with "从报价单选择", from the
// lines of earlier quotations.
std::optional<TTradeForm::Pick> TSalesfrm::gridPick(const QString &column) const
{
    if (column.compare(QLatin1String("mx_wlid"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (ui->selectfromsp->isChecked()) {
        return Pick{"TrvSelectDataParamToGrid", QStringLiteral("b_materiel"), QStringLiteral("wl_wxht"), QString(),
                    QStringLiteral("请选择商品")};
    }
    return Pick{"SelectDataParamToGrid", QStringLiteral("wx_quotesub"), QStringLiteral("quote_wxht"), QString(),
                QStringLiteral("请选择商品")};
}

QStringList TSalesfrm::commonValueFields() const
{
    return {QStringLiteral("ShippingPort"), QStringLiteral("AimPort"),   QStringLiteral("MoneyStyle"),
            QStringLiteral("Payment"),      QStringLiteral("PriceTerm"), QStringLiteral("s_progress"),
            QStringLiteral("Operator")};
}
