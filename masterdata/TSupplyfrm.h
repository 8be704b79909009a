#pragma once

#include "TMasterForm.h"

namespace Ui {
class TSupplyfrm;
}

// "供应商": a supplier (factory) with its contacts and bank accounts.
class TSupplyfrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TSupplyfrm(QWidget *owner = nullptr);
    ~TSupplyfrm() override;

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    // No grid of the supplier stores its layout.
    Vel::TreeList *layoutGrid() const override;
    bool f3Picks() const override;

private:
    std::unique_ptr<Ui::TSupplyfrm> ui;
};
