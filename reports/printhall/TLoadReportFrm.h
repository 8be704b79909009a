#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TLoadReportFrm;
}

// "装入模板文件": the title and the file of a template to import.
class TLoadReportFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TLoadReportFrm(QWidget *parent = nullptr);
    ~TLoadReportFrm() override;

    QString description() const;
    QString fileName() const;
    // Refused while the description or the file is empty.
    void accept() override;

private:
    std::unique_ptr<Ui::TLoadReportFrm> ui;
};
