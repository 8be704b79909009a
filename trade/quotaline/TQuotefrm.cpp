#include "TQuotefrm.h"
#include "ui_TQuotefrm.h"

#include "TRecordObject_Quote.h"
#include "TViewDetail_Quote.h"

TQuotefrm::TQuotefrm(QWidget *owner)
    : TTradeForm(owner)
    , ui(std::make_unique<Ui::TQuotefrm>())
{
    ui->setupUi(this);
    ui->dxTreeList1->setColumnSpecs(productLineColumns());
}

TQuotefrm::~TQuotefrm() = default;

std::unique_ptr<TRecordObject> TQuotefrm::makeRecord() const
{
    return std::make_unique<TRecordObject_Quote>();
}

void TQuotefrm::bindRecord(TRecordObject &record)
{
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
    return !control->objectName().startsWith(QLatin1String("Total"));
}

QString TQuotefrm::reportModuleName() const
{
    return QStringLiteral("外销报价");
}

QString TQuotefrm::reportMasterView() const
{
    return QStringLiteral("v_wx_quote");
}

QString TQuotefrm::reportDetailView() const
{
    return QStringLiteral("v_wx_quotesub");
}

QString TQuotefrm::formulaGroup() const
{
    return QStringLiteral("外销报价");
}

Vel::TreeList *TQuotefrm::costGrid() const
{
    return ui->lritemgrid;
}

bool TQuotefrm::hasLineDetail() const
{
    return true;
}

std::unique_ptr<QDialog> TQuotefrm::makeLineDetail() const
{
    return std::make_unique<TViewDetail_Quote>(const_cast<TQuotefrm *>(this));
}

QString TQuotefrm::priceSearchModule() const
{
    return QStringLiteral("外销报价");
}

QList<TTradeForm::FormPick> TQuotefrm::formPicks() const
{
    return {{"CustomerID",
             {"TrvSelectDataToForm", QStringLiteral("b_customer"), QStringLiteral("cust_quote"),
              QStringLiteral("g_username"), QStringLiteral("请选择客户")}}};
}

std::optional<TTradeForm::Pick> TQuotefrm::gridPick(const QString &column) const
{
    if (column.compare(QLatin1String("mx_wlid"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return Pick{"TrvSelectDataParamToGrid", QStringLiteral("b_materiel"), QStringLiteral("wl_quote"), QString(),
                QStringLiteral("请选择商品")};
}

QStringList TQuotefrm::commonValueFields() const
{
    return {QStringLiteral("ShippingPort"), QStringLiteral("PriceTerm"), QStringLiteral("MoneyStyle"),
            QStringLiteral("AimPort"), QStringLiteral("Payment"), QStringLiteral("s_progress"),
            QStringLiteral("Operator")};
}
