#include "Application.h"

#include "DialogService.h"
#include "VelmoraError.h"

namespace Vel {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationName(QStringLiteral("Velmora"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showException(e);
    }
    return false;
}

void Application::showException(const std::exception &e)
{
    const auto *velmora = dynamic_cast<const VelmoraError *>(&e);
    DialogService::error(velmora ? velmora->message() : QString::fromLocal8Bit(e.what()));
}

} // namespace Vel
