#include "Edition.h"
#include "StartupReport.h"
#include "TMainFrm.h"
#include "TPictureFrm.h"
#include "WebSettings.h"

#include <outside/linkstarter/Linkstarter.h>

#include <framework/data/SystemTables.h>
#include <framework/data/TDMObj.h>

#include <platform/connection/ProgramConnection.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/VelmoraError.h>
#include <platform/media/WebView.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QMdiSubWindow>

#include <memory>

int main(int argc, char **argv)
{
    // Web.ini is a plain file in the configuration directory, readable
    // before the application object exists.
    Vel::WebView::prepareProcess(WebSettings::showWebPage());
    Vel::Application app(argc, argv);
    Vel::DialogService::setProgramTitle(programTitle());
    ToAutoConnect();

    std::unique_ptr<TMainFrm> mainFrm;
    try {
        CreateDataModule(&app);
        SystemTables::require(*DMObj->ADOConnection);
        // The login and the menu rights work on this connection rather than
        // open their own; it stays the data module's.
        Vel::ProgramConnection::lend(DMObj->ADOConnection);
        mainFrm = std::make_unique<TMainFrm>();
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message());
        return 1;
    }
    // Nobody logged in: end before the window can serve a command.
    if (mainFrm->loginUserId().isEmpty())
        return 0;

    mainFrm->showMaximized();
    QMdiSubWindow *homePage = TPictureFrm::open(mainFrm->menuBar(), mainFrm->mdiArea());
    StartupReport::scheduleIfRequested(mainFrm.get(), qobject_cast<TPictureFrm *>(homePage->widget()));
    return app.exec();
}
