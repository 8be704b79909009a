#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TViewDetail_Doc;
}

// "单证商品详细信息": one shipped product line, each control named as its column.
class TViewDetail_Doc : public QDialog
{
    Q_OBJECT

public:
    explicit TViewDetail_Doc(QWidget *owner = nullptr);
    ~TViewDetail_Doc() override;

private:
    std::unique_ptr<Ui::TViewDetail_Doc> ui;
};
