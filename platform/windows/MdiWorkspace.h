#pragma once

#include <platform/core/PlatformExport.h>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace Vel {

// The MDI area of the program's main window. Libraries that open windows
// inside the main window (lists, statistics, tools) place them here.
class VELMORA_PLATFORM_EXPORT MdiWorkspace
{
public:
    // Set once by the main window; forgotten when that area is destroyed.
    static void setArea(QMdiArea *area);
    static QMdiArea *area();
    static QMainWindow *mainWindow();

    // Adds the widget as a child window that is deleted when closed and
    // shows it. Without a main window the widget becomes a window of its own.
    static QMdiSubWindow *addWindow(QWidget *widget);
    // Closes the child window that holds the widget, or the widget itself
    // when it is a window of its own.
    static void closeWindow(QWidget *widget);

    // Makes the child the active window, restored when it was minimised.
    static void activate(QMdiSubWindow *child);

    // The current child, restored if it was minimised or maximised, at the
    // top left, sized to the area less 5 pixels each way; nothing when there
    // is no child.
    static void fitActiveWindow();
    static void fitWindow(QMdiSubWindow *child);
};

} // namespace Vel
