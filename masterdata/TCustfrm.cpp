/*
 * Plugs the customer tables and two grids into the master form. The base class does the work; the
 * bindings made here decide what it loads, stores and prints.
 */
#include "TCustfrm.h"
#include "ui_TCustfrm.h"

#include "TRecordObject_Customer.h"

TCustfrm::TCustfrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TCustfrm>())
{
    ui->setupUi(this);
}

TCustfrm::~TCustfrm() = default;

std::unique_ptr<TMasterRecordObject> TCustfrm::makeRecordObject() const
{
    return std::make_unique<TRecordObject_Customer>();
}

void TCustfrm::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_customer");
    record.Detail1Table = record.Detail1View = QStringLiteral("b_customer_contact");
    // The first grid is also the one layoutGrid returns, so only its column layout can be saved.
    record.DetailList1 = ui->dxTreeList1;
    // A filled Detail2View makes prepareReport fill the third report query by father_bank.
    record.Detail2Table = record.Detail2View = QStringLiteral("b_customer_bank");
    record.DetailList2 = ui->dxTreeList2;
}

QString TCustfrm::categoryTable() const
{
    return QStringLiteral("b_customer_bmfl");
}

QString TCustfrm::reportModuleName() const
{
    return QStringLiteral("客户资料");
}

bool TCustfrm::f3Picks() const
{
    return true;
}
