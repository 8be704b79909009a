/*
 * Declares the customer kind as overrides that the base classes call for its record object,
 * tables, grids, category table and F3 picks; the form itself keeps only its layout.
 */
#pragma once

#include "TMasterForm.h"

namespace Ui {
class TCustfrm;
}

// "客户资料": a customer with its contacts and bank accounts.
class TCustfrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TCustfrm(QWidget *owner = nullptr);
    ~TCustfrm() override;

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    bool f3Picks() const override;

private:
    std::unique_ptr<Ui::TCustfrm> ui;
};
