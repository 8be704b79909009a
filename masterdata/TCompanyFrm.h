#pragma once

#include "TMasterForm.h"

namespace Ui {
class TCompanyFrm;
}

// "企业通讯录": one card of the company address book.
class TCompanyFrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TCompanyFrm(QWidget *owner = nullptr);
    ~TCompanyFrm() override;

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    // The copy's key is "复制" followed by the card's.
    QString copiedKey(const QString &key) const override;
    // Mail and web address are plain texts here.
    bool opensLinks() const override;

private:
    std::unique_ptr<Ui::TCompanyFrm> ui;
};
