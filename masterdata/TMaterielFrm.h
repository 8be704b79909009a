#pragma once

#include "TMasterForm.h"

class PictureCommands;

namespace Ui {
class TMaterielFrm;
}

// "产品管理": a product with its descriptions, prices, packing and picture;
// its main supplier is picked from the supplier tree.
class TMaterielFrm : public TMasterForm
{
    Q_OBJECT

public:
    explicit TMaterielFrm(QWidget *owner = nullptr);
    ~TMaterielFrm() override;

    PictureCommands *pictureCommands() const { return m_pictures; }
    // The supplier tree's pick of the main supplier; nothing while the
    // selection library is missing.
    void pickMainSupplier();

protected:
    std::unique_ptr<TMasterRecordObject> makeRecordObject() const override;
    void bindRecordObject(TMasterRecordObject &record) override;
    QString categoryTable() const override;
    QString reportModuleName() const override;
    const char *previewButton() const override;
    // Only the product property picks from common values; the main supplier
    // comes from the supplier tree.
    QList<Vel::ClickEdit *> commonValuePicks() const override;

private:
    std::unique_ptr<Ui::TMaterielFrm> ui;
    PictureCommands *m_pictures = nullptr;
};
