#include "Printhall.h"

#include "TReportSelect.h"
#include "TSetFrm.h"

#include <platform/DialogService.h>

#include <QPointer>

QPointer<TReportSelect> ReportSelect;
QPointer<TSetFrm> SetFrm;

void NewOrModReport(const QString &ModuleName, Vel::SqlQuery *Master, Vel::SqlQuery *Detail, Vel::SqlQuery *Sheet)
{
    ReportSelect = new TReportSelect(nullptr, ModuleName, Master, Detail, Sheet);
    ReportSelect->show();
}

void ManageReport()
{
    SetFrm = new TSetFrm(nullptr);
    SetFrm->show();
}

void TestReport()
{
    Vel::DialogService::information(QStringLiteral("hello6"));
}
