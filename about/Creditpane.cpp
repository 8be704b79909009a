#include "Creditpane.h"

#include "AboutSettings.h"
#include "TAbout.h"

#include <platform/core/ModuleEntries.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/MdiWorkspace.h>

#include <QMainWindow>

#include <type_traits>

static_assert(std::is_same_v<decltype(&ShowAbout), Vel::Entries::ShowAbout>);

void ShowAbout(QObject *AOwner, const QString &CaptionText, const QString &DescriptionText, const QString &UserName,
               const QString &CompanyName, const QString &VersionText, const QString &RightsDateText)
{
    // A window needs a window as owner: the program passes its application
    // object, so its main window keeps the about box instead.
    QWidget *owner = qobject_cast<QWidget *>(AOwner);
    if (!owner)
        owner = Vel::MdiWorkspace::mainWindow();
    auto *about = new TAbout(owner);
    if (!owner)
        about->setAttribute(Qt::WA_DeleteOnClose);

    about->setWindowTitle(CaptionText);
    about->setTexts(DescriptionText, UserName, CompanyName, VersionText);
    about->setRightsLine(TAbout::rightsLine(RightsDateText, AboutSettings::rightsHolder()));
    Vel::DialogService::exec(about);
}
