/*
 * Asks for a template's description and file path, and closes as accepted only when both are
 * filled in. The caller reads the two texts from the fields; the file itself is not opened here.
 */
#include "TLoadReportFrm.h"
#include "ui_TLoadReportFrm.h"

#include <platform/windows/DialogService.h>
#include <reports/engine/ReportExport.h>


TLoadReportFrm::TLoadReportFrm(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TLoadReportFrm>())
{
    ui->setupUi(this);
    setFixedSize(size());
    connect(ui->fileButton, &QToolButton::clicked, this, [this] {
        const QString file = Vel::DialogService::openFileName(
            windowTitle(), Rpt::ReportExport::startFolder(),
            QStringLiteral("报表模板 (*.rmf)"), this);
        // An empty name leaves the path chosen before in place.
        if (!file.isEmpty())
            ui->mb_file->setText(file);
    });
}

TLoadReportFrm::~TLoadReportFrm() = default;

QString TLoadReportFrm::description() const
{
    return ui->mb_sm->text();
}

QString TLoadReportFrm::fileName() const
{
    return ui->mb_file->text();
}

// Checks the description first, then the file. Each early return skips QDialog::accept, so the
// dialog stays open with the focus in the field to fill.
void TLoadReportFrm::accept()
{
    const QString title = QStringLiteral("提示");
    if (ui->mb_sm->text().isEmpty()) {
        Vel::DialogService::message(Vel::DialogService::Kind::Warning, QStringLiteral("为了更好地识别,请输入模板说明！"),
                                    QMessageBox::Ok, QMessageBox::Ok, this, title);
        ui->mb_sm->setFocus();
        return;
    }
    if (ui->mb_file->text().isEmpty()) {
        Vel::DialogService::message(Vel::DialogService::Kind::Warning, QStringLiteral("请选择模板文件！"), QMessageBox::Ok,
                                    QMessageBox::Ok, this, title);
        ui->mb_file->setFocus();
        return;
    }
    QDialog::accept();
}
