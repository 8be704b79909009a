#pragma once

#include <platform/core/PlatformExport.h>

#include <QRect>

class QWidget;

namespace Vel {

// How a top-level window opens: a dialog has the title bar of a dialog, a
// window with grids opens wide enough for their columns, none opens larger
// than the workspace, and each is centred on the window that opened it.
class VELMORA_PLATFORM_EXPORT WindowPlacement
{
public:
    // Where windows open: the program's main window when there is one,
    // otherwise the free area of the screen the window is on.
    static QRect workspace(const QWidget *window);

    // System menu and close button; no minimise (a modal window cannot be
    // put away) and a maximise button only for a resizable window that asks
    // for one. Other hints (stay on top) are kept.
    static void useDialogFlags(QWidget *dialog);

    // A dialog whose content cannot use more room (no list or grid, nothing
    // that grows downwards) keeps its size: a resize grip or a maximise
    // button would offer only empty space.
    static void fixSizeWhenNothingGrows(QWidget *dialog);

    // A resizable window grows until its grids show every visible column,
    // and any window shrinks to the workspace. True when the size changed.
    static bool fitToWorkspace(QWidget *window);

    // Centres the window on the window of opener, or on the workspace without
    // one, kept inside the screen.
    static void centre(QWidget *window, const QWidget *opener = nullptr);

    // All of the above, for a dialog about to be shown; a dialog already
    // shown once keeps where the user put it.
    static void prepareDialog(QWidget *dialog);
};

} // namespace Vel
