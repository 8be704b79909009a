#include "Printhall.h"

#include "TMyFunctionLibrary.h"
#include "TReportSelect.h"
#include "TSetFrm.h"

#include <platform/DialogService.h>

#include <QPointer>

namespace {

// The report functions are there as soon as the library is loaded.
const bool functionsRegistered = [] {
    TMyFunctionLibrary::registerFunctions();
    return true;
}();

} // namespace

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
