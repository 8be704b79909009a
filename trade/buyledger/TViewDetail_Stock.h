#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TViewDetail_Stock;
}

// "采购合同商品详细信息": one purchase line, each control named as its column.
class TViewDetail_Stock : public QDialog
{
    Q_OBJECT

public:
    explicit TViewDetail_Stock(QWidget *owner = nullptr);
    ~TViewDetail_Stock() override;

private:
    std::unique_ptr<Ui::TViewDetail_Stock> ui;
};
