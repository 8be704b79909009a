#pragma once

#include "TMasterForm.h"

class PictureCommands;

namespace Ui {
class TMyCompany;
}

// "公司设定": the own company's names, addresses, registration, contact
// data, logo, profile and bank accounts, which every printout reads from
// row "1". It only saves, previews and exits.
class TMyCompany : public TMasterForm
{
    Q_OBJECT

public:
    explicit TMyCompany(QWidget *owner = nullptr);
    ~TMyCompany() override;

    PictureCommands *pictureCommands() const { return m_pictures; }

    // The menu's command: row "1" in a modal form. When the row is missing
    // the user is offered to create it; the form's result, or Rejected when
    // declined.
    static int editOwnCompany();

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    QList<ToolButton> toolButtons() const override;
    // A new company row keeps the id it was opened with when no numbering
    // rule gives one.
    void prepareNewRecord(const QString &id, const QString &category) override;
    // "保存设定" of the bank grid does nothing.
    Vel::TreeList *layoutGrid() const override;
    // Mail and web address only look like links.
    bool opensLinks() const override;
    // The bank accounts serve as detail and sheet.
    ReportQueries prepareReport(const QString &key) override;

private:
    bool isStored(const QString &id) const;

    std::unique_ptr<Ui::TMyCompany> ui;
    PictureCommands *m_pictures = nullptr;
};
