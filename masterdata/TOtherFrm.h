#pragma once

#include "TMasterForm.h"

namespace Ui {
class TOtherFrm;
}

// "数据字典": one common value of b_other (number, name, description, two
// reserve fields) in its category. A user whose right for the module is
// "只读" sees it read-only and can only preview.
class TOtherFrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TOtherFrm(QWidget *owner = nullptr);
    ~TOtherFrm() override;

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    // Choosing a category alone does not mark the entry modified.
    bool marksModified(const QWidget *control) const override;
    RightsRule rightsRule() const override;

private:
    std::unique_ptr<Ui::TOtherFrm> ui;
};
