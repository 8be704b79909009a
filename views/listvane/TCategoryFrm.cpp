/*
 * A small dialog that carries a category's code and name between its caller and the form's edits.
 * The caller fills it through the setters, runs it, and reads the getters, which take their text
 * straight from the widgets.
 */
#include "TCategoryFrm.h"

#include "ui_TCategoryFrm.h"

#include <platform/windows/DialogService.h>

TCategoryFrm::TCategoryFrm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TCategoryFrm>())
{
    ui->setupUi(this);
}

// Defined here because deleting ui needs the complete Ui::TCategoryFrm, which the header only
// declares.
TCategoryFrm::~TCategoryFrm() = default;

void TCategoryFrm::setParentCategory(const QString &id, const QString &path)
{
    ui->p_id->setText(id);
    ui->p_name->setText(path);
}

void TCategoryFrm::setCategory(const QString &code, const QString &name)
{
    ui->bm_b->setText(code);
    ui->bm_b->setEnabled(false);
    ui->mc_b->setText(name);
}

QString TCategoryFrm::parentId() const
{
    return ui->p_id->text();
}

QString TCategoryFrm::parentPath() const
{
    return ui->p_name->text();
}

QString TCategoryFrm::code() const
{
    return ui->bm_b->text();
}

QString TCategoryFrm::name() const
{
    return ui->mc_b->text();
}

void TCategoryFrm::accept()
{
    // Trimming serves this test only: code() returns the text as typed.
    if (ui->bm_b->text().trimmed().isEmpty()) {
        Vel::DialogService::message(Vel::DialogService::Kind::Warning, QStringLiteral("请输入编码"),
                                    QMessageBox::Ok, QMessageBox::Ok, this, QStringLiteral("警告"));
        ui->bm_b->setFocus();
        return;
    }
    QDialog::accept();
}
