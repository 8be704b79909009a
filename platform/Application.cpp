/*
 * Sets the application's names and Qt's Chinese texts, and catches what event handlers throw,
 * showing it in an error dialog so that the event loop goes on.
 */
#include "Application.h"

#include "DialogService.h"
#include "VelmoraError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Vel {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationName(QStringLiteral("Velmora"));

    // The system speaks Chinese whatever the desktop's language, so Qt's own
    // texts (standard buttons, edit menus) do too.
    auto *qtTexts = new QTranslator(this);
    // When no translation file is found, nothing is installed and Qt's texts stay as they are.
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception end here; the event then counts as not
        // handled.
        showException(e);
    }
    return false;
}

void Application::showException(const std::exception &e)
{
    // A VelmoraError has its text as a QString; the bytes of other exceptions are read in the
    // local encoding.
    const auto *velmora = dynamic_cast<const VelmoraError *>(&e);
    DialogService::error(velmora ? velmora->message() : QString::fromLocal8Bit(e.what()));
}

} // namespace Vel
