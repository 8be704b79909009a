/*
 * Shows one quotation line and lets a derived dialog append further fields to the basic page.
 */
#include "TViewDetail_Quote.h"
#include "ui_TViewDetail_Quote.h"

#include <QLabel>
#include <QLineEdit>

TViewDetail_Quote::TViewDetail_Quote(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::TViewDetail_Quote>())
{
    ui->setupUi(this);
}

TViewDetail_Quote::~TViewDetail_Quote() = default;

void TViewDetail_Quote::addBasicField(const QString &column, const QString &label)
{
    // Rows count from 0, so the row count is the index of the next free row: with rows 0 to 5 in
    // use it is 6. It is read once, before either widget is added, to keep label and edit on the
    // same row.
    const int row = ui->basicGrid->rowCount();
    auto *edit = new QLineEdit(ui->TabSheet1);
    edit->setObjectName(column);
    auto *caption = new QLabel(label, ui->TabSheet1);
    caption->setBuddy(edit);
    ui->basicGrid->addWidget(caption, row, 0);
    ui->basicGrid->addWidget(edit, row, 1);
}
