#include "Printhall.h"

#include "TReportSelect.h"
#include "TSetFrm.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/core/ModuleEntries.h>
#include <platform/core/VelmoraError.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <memory>
#include <type_traits>

QPointer<TReportSelect> ReportSelect;
QPointer<TSetFrm> SetFrm;

namespace {

void showCentred(QWidget *window)
{
    if (const QScreen *desktop = window->screen())
        window->move(desktop->availableGeometry().center() - window->rect().center());
    window->show();
    // Opened from a form of the main window, it comes to the front.
    window->raise();
    window->activateWindow();
}

} // namespace

static_assert(std::is_same_v<decltype(&NewOrModReport), Vel::Entries::NewOrModReport>);
static_assert(std::is_same_v<decltype(&ManageReport), Vel::Entries::NoArguments>);
static_assert(std::is_same_v<decltype(&HandOverReport), Vel::Entries::HandOverReport>);

// A window that cannot reach the database is reported here: nothing may
// escape to the caller of an export.
void NewOrModReport(const QString &ModuleName, Vel::SqlQuery *Master, Vel::SqlQuery *Detail, Vel::SqlQuery *Sheet)
{
    try {
        // A record form runs modally; the report window belongs to it, or
        // the form's modality would block it.
        ReportSelect = new TReportSelect(QApplication::activeModalWidget(), ModuleName, Master, Detail, Sheet);
        showCentred(ReportSelect);
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message());
    }
}

void HandOverReport(Vel::SqlQuery *Master, Vel::SqlQuery *Detail, Vel::SqlQuery *Sheet)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *select = qobject_cast<TReportSelect *>(window))
            select->handOverAgain(Master, Detail, Sheet);
}

void ManageReport()
{
    try {
        const std::unique_ptr<TDMObj> probe(CreateDataModule(nullptr));
        if (!RightsGate(*probe->ADOConnection).mayDo(RightsGate::reportCentre, RightsGate::Action::Open))
            return;
        SetFrm = new TSetFrm(nullptr);
        showCentred(SetFrm);
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message());
    }
}

void TestReport()
{
    Vel::DialogService::information(QStringLiteral("hello6"));
}
