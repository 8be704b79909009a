#pragma once

#include "TMasterForm.h"

namespace Ui {
class TUserfrm;
}

class QLineEdit;

// "用户权限设定": an account with its password and one right per module.
// The password edit is never filled from the database; what is typed there
// is stored as a hash on save and cleared after a save, "新增" and "复制".
class TUserfrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TUserfrm(QWidget *owner = nullptr);
    ~TUserfrm() override;

    QLineEdit *passwordEdit() const;
    void setReadOnly(bool readOnly) override;

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    // "保存设定" of the rights grid does nothing.
    Vel::TreeList *layoutGrid() const override;
    QString reportModuleName() const override;
    // A new account lists every module that is not virtual, at "完全"; a
    // stored one adds those it has no row for, at "完全" too.
    void prepareNewRecord(const QString &id, const QString &category) override;
    void startRecord(const QString &mode, const QString &id, const QString &category) override;
    // The rights grid holds one row per module: none is added or removed by hand.
    bool editsRows() const override;
    RightsRule rightsRule() const override;
    void commandDone(Command command) override;

private:
    void appendMissingModules();

    std::unique_ptr<Ui::TUserfrm> ui;
};
