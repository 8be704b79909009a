#pragma once

#include "TViewDetail_Quote.h"

// "外销合同商品详细信息": one contract line, the quotation line's fields and
// the number of the quotation it came from.
class TViewDetail_Sales : public TViewDetail_Quote
{
    Q_OBJECT

public:
    explicit TViewDetail_Sales(QWidget *owner = nullptr);
};
