/*
 * Connects the supplier form to its data: it creates the matching record object and points it at
 * b_supply, with contacts in the first grid and bank accounts in the second.
 */
#include "TSupplyfrm.h"
#include "ui_TSupplyfrm.h"

#include "TRecordObject_Supply.h"

TSupplyfrm::TSupplyfrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TSupplyfrm>())
{
    ui->setupUi(this);
}

// Defined here because destroying the unique_ptr needs the complete Ui::TSupplyfrm, which the
// header only declares.
TSupplyfrm::~TSupplyfrm() = default;

std::unique_ptr<TMasterRecordObject> TSupplyfrm::makeRecordObject() const
{
    return std::make_unique<TRecordObject_Supply>();
}

void TSupplyfrm::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_supply");
    record.Detail1Table = record.Detail1View = QStringLiteral("b_supply_contact");
    record.DetailList1 = ui->dxTreeList1;
    record.Detail2Table = record.Detail2View = QStringLiteral("b_supply_bank");
    record.DetailList2 = ui->dxTreeList2;
}

QString TSupplyfrm::categoryTable() const
{
    return QStringLiteral("b_supply_bmfl");
}

QString TSupplyfrm::reportModuleName() const
{
    return QStringLiteral("供应商");
}

Vel::TreeList *TSupplyfrm::layoutGrid() const
{
    return nullptr;
}

bool TSupplyfrm::f3Picks() const
{
    return true;
}
