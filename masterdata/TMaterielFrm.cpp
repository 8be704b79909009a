/*
 * Adds a picture and a supplier pick to the master form for products. Picture changes feed the
 * form's modified flag, and the supplier comes from a library that is loaded when the button is
 * pressed. No detail grid is bound, so a report gets the master query in all three places.
 */
#include "TMaterielFrm.h"
#include "ui_TMaterielFrm.h"

#include "PictureCommands.h"
#include "TRecordObject_Materiel.h"

#include <platform/core/ModuleEntries.h>
#include <platform/system/LibraryLoader.h>

TMaterielFrm::TMaterielFrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TMaterielFrm>())
{
    ui->setupUi(this);
    m_pictures = new PictureCommands(ui->Panel1, ui->b_image, ui->Image1, ui->Image2, ui->Image3);
    // The picture is not changed by typing into an edit, so its changes are reported to the
    // modified flag through this signal.
    connect(m_pictures, &PictureCommands::changed, this, &TMaterielFrm::setModified);
    connect(ui->b_mainsupplyid, &Vel::ClickEdit::buttonClicked, this, &TMaterielFrm::pickMainSupplier);
}

TMaterielFrm::~TMaterielFrm() = default;

std::unique_ptr<TMasterRecordObject> TMaterielFrm::makeRecordObject() const
{
    return std::make_unique<TRecordObject_Materiel>();
}

void TMaterielFrm::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_Materiel");
}

QString TMaterielFrm::categoryTable() const
{
    return QStringLiteral("b_materiel_bmfl");
}

QString TMaterielFrm::reportModuleName() const
{
    return QStringLiteral("产品管理");
}

const char *TMaterielFrm::previewButton() const
{
    return "SpeedButton4";
}

QList<Vel::ClickEdit *> TMaterielFrm::commonValuePicks() const
{
    return {ui->b_property};
}

void TMaterielFrm::pickMainSupplier()
{
    Vel::LibraryLoader pickwell(QStringLiteral("Pickwell"));
    const auto select = pickwell.entry<Vel::Entries::SelectDataToForm>("TrvSelectDataToForm");
    if (!select)
        return;
    // The loader is local to this method, so the library is asked to stay before its entry point
    // runs with this form as an argument.
    pickwell.keepLoaded();
    select(QStringLiteral("b_supply"), this, QStringLiteral("supply_wl"), QStringLiteral("g_username"),
           QStringLiteral("请选择工厂"));
}
