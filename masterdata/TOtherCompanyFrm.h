#pragma once

#include "TMasterForm.h"

namespace Ui {
class TOtherCompanyFrm;
}

// "往来单位": a forwarder, agent or other partner with its contacts.
class TOtherCompanyFrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TOtherCompanyFrm(QWidget *owner = nullptr);
    ~TOtherCompanyFrm() override;

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    bool offersLayoutSave() const override;
    // The web address is shown as a link but opens nothing.
    bool opensLinks() const override;
    bool f3Picks() const override;
    // The contacts serve as detail and sheet: the third query is never a
    // stale statement of the data module.
    ReportQueries prepareReport(const QString &key) override;

private:
    std::unique_ptr<Ui::TOtherCompanyFrm> ui;
};
