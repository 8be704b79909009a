/*
 * Extends the quotation line dialog, whose constructor must already have built the basic grid.
 */
#include "TViewDetail_Sales.h"

#include <QString>

TViewDetail_Sales::TViewDetail_Sales(QWidget *owner)
    : TViewDetail_Quote(owner)
{
    setWindowTitle(QStringLiteral("外销合同商品详细信息"));
    addBasicField(QStringLiteral("mx_quoteno"), QStringLiteral("报价单号"));
}
