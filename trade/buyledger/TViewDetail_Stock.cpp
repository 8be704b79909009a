/*
 * Shows the designed controls of one purchase line; it adds no behaviour of its own.
 */
#include "TViewDetail_Stock.h"
#include "ui_TViewDetail_Stock.h"

TViewDetail_Stock::TViewDetail_Stock(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::TViewDetail_Stock>())
{
    ui->setupUi(this);
}

TViewDetail_Stock::~TViewDetail_Stock() = default;
