#include "Greeterpane.h"

#include <platform/windows/MdiWorkspace.h>

#include <QMainWindow>
#include <QStatusBar>

// A note in the status bar rather than a box, so that nothing stands
// between the user and the first command.
void ShowWelcome()
{
    if (QMainWindow *window = Vel::MdiWorkspace::mainWindow())
        window->statusBar()->showMessage(QStringLiteral("  欢迎使用W7系统！"), 10000);
}
