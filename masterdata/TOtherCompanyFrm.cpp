/*
 * Fits partner companies with one contact grid into the master form. The grid keeps its row
 * commands, but the layout command is switched off, and the report is adjusted for the missing
 * second grid.
 */
#include "TOtherCompanyFrm.h"
#include "ui_TOtherCompanyFrm.h"

#include "TRecordObject_othercompany.h"

TOtherCompanyFrm::TOtherCompanyFrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TOtherCompanyFrm>())
{
    ui->setupUi(this);
}

TOtherCompanyFrm::~TOtherCompanyFrm() = default;

std::unique_ptr<TMasterRecordObject> TOtherCompanyFrm::makeRecordObject() const
{
    return std::make_unique<TRecordObject_othercompany>();
}

void TOtherCompanyFrm::bindRecordObject(TMasterRecordObject &record)
{
    record.MainTable = record.MainView = QStringLiteral("b_othercompany");
    // Contacts use the first detail slot, so the report reads them by Father in the order of
    // serial_number.
    record.Detail1Table = record.Detail1View = QStringLiteral("b_othercompany_contact");
    record.DetailList1 = ui->dxTreeList1;
}

QString TOtherCompanyFrm::categoryTable() const
{
    return QStringLiteral("b_othercompany_bmfl");
}

QString TOtherCompanyFrm::reportModuleName() const
{
    return QStringLiteral("其它公司");
}

bool TOtherCompanyFrm::offersLayoutSave() const
{
    return false;
}

bool TOtherCompanyFrm::opensLinks() const
{
    return false;
}

bool TOtherCompanyFrm::f3Picks() const
{
    return true;
}

TRecordForm::ReportQueries TOtherCompanyFrm::prepareReport(const QString &key)
{
    ReportQueries queries = TMasterForm::prepareReport(key);
    // The base hands q_tmp as sheet even without a second view. Replacing it makes both point to
    // the contacts query prepared for this key.
    queries.sheet = queries.detail;
    return queries;
}
