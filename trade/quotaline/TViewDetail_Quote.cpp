#include "TViewDetail_Quote.h"
#include "ui_TViewDetail_Quote.h"

TViewDetail_Quote::TViewDetail_Quote(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::TViewDetail_Quote>())
{
    ui->setupUi(this);
}

TViewDetail_Quote::~TViewDetail_Quote() = default;
