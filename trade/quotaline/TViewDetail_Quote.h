#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TViewDetail_Quote;
}

// "报价商品详细信息": one quotation line, each control named as its column.
class TViewDetail_Quote : public QDialog
{
    Q_OBJECT

public:
    explicit TViewDetail_Quote(QWidget *owner = nullptr);
    ~TViewDetail_Quote() override;

private:
    std::unique_ptr<Ui::TViewDetail_Quote> ui;
};
