/*
 * Supplies the address-book kind's layout, record object and table names, while TMasterForm runs
 * the record's life from start to report. There is no detail grid here, which shortens both the
 * binding and the report.
 */
#include "TCompanyFrm.h"
#include "ui_TCompanyFrm.h"

#include "TRecordObject_Company.h"

TCompanyFrm::TCompanyFrm(QWidget *owner)
    : TMasterForm(owner)
    , ui(std::make_unique<Ui::TCompanyFrm>())
{
    ui->setupUi(this);
    // The system menu is the only border icon.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
}

TCompanyFrm::~TCompanyFrm() = default;

std::unique_ptr<TMasterRecordObject> TCompanyFrm::makeRecordObject() const
{
    return std::make_unique<TRecordObject_Company>();
}

void TCompanyFrm::bindRecordObject(TMasterRecordObject &record)
{
    // Detail1View stays empty, so prepareReport returns early and hands the master query as detail
    // and sheet too.
    record.MainTable = record.MainView = QStringLiteral("b_addresslist");
}

QString TCompanyFrm::categoryTable() const
{
    return QStringLiteral("b_addresslist_bmfl");
}

QString TCompanyFrm::reportModuleName() const
{
    return QStringLiteral("企业通讯录");
}

QString TCompanyFrm::copiedKey(const QString &key) const
{
    // The prefix goes in front, so key "A01" is copied as "复制A01", where the base would give
    // "A01复制".
    return QStringLiteral("复制") + key;
}

bool TCompanyFrm::opensLinks() const
{
    return false;
}
