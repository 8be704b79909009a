#pragma once

#include <platform/core/PlatformExport.h>

#include <QApplication>

#include <functional>

namespace Vel {

// The application object. An exception that escapes an event handler is
// shown in the default error box instead of ending the process.
class VELMORA_PLATFORM_EXPORT Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    static void showException(const std::exception &e);
    // Runs a user's command; a failure is shown as above and goes no
    // further, so the window stays as it was.
    static void reported(const std::function<void()> &command);

    // The program's icon, drawn in code at every size a window asks for;
    // every window and MDI child shows it.
    static QIcon programIcon();
};

} // namespace Vel
