/*
 * Lets the user edit a PageSetup: the constructor copies it into the widgets, and pageSetup()
 * builds a new one from them. The caller's setup is never changed, so the result has to be fetched
 * after the dialog is accepted.
 */
#include "PageSetupDialog.h"

#include "ui_PageSetupDialog.h"

#include <platform/windows/DialogService.h>

namespace Rpt {

PageSetupDialog::PageSetupDialog(const PageSetup &setup, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::PageSetupDialog>())
{
    ui->setupUi(this);
    ui->paperCombo->addItems(PageSetup::paperNames());
    ui->paperCombo->setCurrentText(setup.paper);
    ui->widthSpin->setValue(setup.customSize.width());
    ui->heightSpin->setValue(setup.customSize.height());
    ui->landscapeCheck->setChecked(setup.landscape);
    ui->leftSpin->setValue(setup.margins.left());
    ui->topSpin->setValue(setup.margins.top());
    ui->rightSpin->setValue(setup.margins.right());
    ui->bottomSpin->setValue(setup.margins.bottom());
    connect(ui->paperCombo, &QComboBox::currentTextChanged, this, &PageSetupDialog::updateSizeFields);
    // The signal is connected after the paper was selected, so the first state of the size fields
    // has to be set by hand.
    updateSizeFields();
}

// Defined here, where the generated Ui class is complete, because unique_ptr needs that to delete
// it.
PageSetupDialog::~PageSetupDialog() = default;

void PageSetupDialog::updateSizeFields()
{
    const bool custom = ui->paperCombo->currentText() == QLatin1String("Custom");
    // Disabled fields keep their values, so pageSetup() returns the custom size for a named paper
    // too.
    ui->widthSpin->setEnabled(custom);
    ui->heightSpin->setEnabled(custom);
}

PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup p;
    p.paper = ui->paperCombo->currentText();
    p.customSize = QSizeF(ui->widthSpin->value(), ui->heightSpin->value());
    p.landscape = ui->landscapeCheck->isChecked();
    p.margins = QMarginsF(ui->leftSpin->value(), ui->topSpin->value(), ui->rightSpin->value(), ui->bottomSpin->value());
    return p;
}

void PageSetupDialog::accept()
{
    // Uses the same 10 mm minimum as PageSetup::fromJson(). Margins of 70 and 70 on A5, 148 mm
    // wide, leave 8, so the dialog warns and stays open.
    const QRectF printable = pageSetup().printableRect();
    if (printable.width() < 10 || printable.height() < 10) {
        Vel::DialogService::message(Vel::DialogService::Kind::Warning, QStringLiteral("页边距太大，纸上没有可打印的地方！"),
                                    QMessageBox::Ok, QMessageBox::Ok, this);
        return;
    }
    QDialog::accept();
}

} // namespace Rpt
