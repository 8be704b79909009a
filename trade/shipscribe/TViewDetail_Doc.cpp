/*
 * Builds the dialog for one product line from its Designer layout.
 */
#include "TViewDetail_Doc.h"
#include "ui_TViewDetail_Doc.h"

TViewDetail_Doc::TViewDetail_Doc(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::TViewDetail_Doc>())
{
    ui->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it.
TViewDetail_Doc::~TViewDetail_Doc() = default;
