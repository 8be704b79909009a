/*
 * Gives a top-level window its title-bar flags, size and position before it opens. prepareDialog
 * is the whole sequence: it settles whether the dialog can be resized, sets the flags, fits the
 * size and then centres, each step relying on what the one before left. Sizes and places are
 * measured against workspace(), which is the main window's frame or, failing that, the free area
 * of the screen.
 */
#include "WindowPlacement.h"

#include "MdiWorkspace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QTableView>

namespace Vel {

namespace {

// Dynamic property that prepareDialog sets on a dialog, so that a later call leaves flags, size
// and place alone.
const char *const preparedProperty = "velmoraPlaced";

QScreen *screenOf(const QWidget *window)
{
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

bool isResizable(const QWidget *window)
{
    // setFixedSize leaves the minimum and maximum size equal, which is how a fixed window is
    // recognised here.
    return window->minimumSize() != window->maximumSize()
        && !window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// How much wider a grid must be to show each of its visible columns.
int missingGridWidth(const QTableView *grid)
{
    // Before the first layout the row header may not have its final width, so the larger of width
    // and size hint counts. Columns of 600, a row header of 30, a scroll bar of 17 and a frame of
    // 1 want 649; a grid 500 wide misses 149. The result is negative when there is room to spare.
    const QHeaderView *rows = grid->verticalHeader();
    const int rowHeader = rows->isHidden() ? 0 : qMax(rows->width(), rows->sizeHint().width());
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int wanted = grid->horizontalHeader()->length() + rowHeader + scrollBar + 2 * grid->frameWidth();
    return wanted - grid->width();
}

} // namespace

QRect WindowPlacement::workspace(const QWidget *window)
{
    const QRect screen = screenOf(window)->availableGeometry();
    const QMainWindow *main = MdiWorkspace::mainWindow();
    if (!main || !main->isVisible() || main->isMinimized() || main == window)
        return screen;
    // Empty when the main window lies on another screen than this window; the screen's own area is
    // used then.
    const QRect frame = main->frameGeometry().intersected(screen);
    return frame.isEmpty() ? screen : frame;
}

void WindowPlacement::useDialogFlags(QWidget *dialog)
{
    const Qt::WindowFlags flags = dialog->windowFlags();
    Qt::WindowFlags wanted = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Reads the size limits, so fixSizeWhenNothingGrows has to run first for a fixed dialog to
    // lose its maximise button.
    if (flags.testFlag(Qt::WindowMaximizeButtonHint) && isResizable(dialog))
        wanted |= Qt::WindowMaximizeButtonHint;
    // A window without title-bar buttons keeps having none.
    if (flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowSystemMenuHint))
        wanted &= ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    wanted |= flags & (Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    // setWindowFlags hides a widget that is showing, hence the call only on a real change.
    if (wanted != flags)
        dialog->setWindowFlags(wanted);
}

void WindowPlacement::fixSizeWhenNothingGrows(QWidget *dialog)
{
    QLayout *layout = dialog->layout();
    if (!layout || !isResizable(dialog) || (layout->expandingDirections() & Qt::Vertical)
        || dialog->findChild<QAbstractItemView *>())
        return;
    // Without an explicit resize the size is still Qt's default, so it is taken from the content
    // before being frozen.
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    dialog->setFixedSize(dialog->size().expandedTo(layout->totalMinimumSize()));
}

bool WindowPlacement::fitToWorkspace(QWidget *window)
{
    const QRect area = workspace(window);
    // Polishing and activating the layout first gives the grids the widths that the measurement
    // below reads.
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    QSize size = window->size();
    if (isResizable(window)) {
        int missing = 0;
        const QList<QTableView *> grids = window->findChildren<QTableView *>();
        // Grids on pages not shown yet count too: the window keeps its size.
        for (const QTableView *grid : grids) {
            if (!grid->isHidden())
                missing = qMax(missing, missingGridWidth(grid));
        }
        size.rwidth() += missing;
    }
    // The frame's title bar and borders come on top of the window's size.
    const int frame = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 8;
    // The minimum size is applied last and so wins over the workspace. For an area of 1000 x 700
    // and a title bar of 30, the limit is 992 x 662.
    size = size.boundedTo(QSize(area.width() - 8, area.height() - frame)).expandedTo(window->minimumSize());
    if (size == window->size())
        return false;
    window->resize(size);
    return true;
}

void WindowPlacement::centre(QWidget *window, const QWidget *opener)
{
    const QWidget *over = opener ? opener->window() : nullptr;
    const QRect area = over && over != window && over->isVisible() ? over->frameGeometry() : workspace(window);
    const QRect screen = screenOf(over ? over : window)->availableGeometry();
    QRect placed = window->frameGeometry();
    placed.moveCenter(area.center());
    // Whatever the opener's place, the title bar stays on the screen.
    placed.moveLeft(qBound(screen.left(), placed.left(), qMax(screen.left(), screen.right() - placed.width())));
    // The inner qMax keeps the upper bound from falling below the lower one. With a screen from 0
    // to 1039 and a window 1100 high, the bound would be -61; it becomes 0 and the top edge stays
    // visible.
    placed.moveTop(qBound(screen.top(), placed.top(), qMax(screen.top(), screen.bottom() - placed.height())));
    window->move(placed.topLeft());
}

void WindowPlacement::prepareDialog(QWidget *dialog)
{
    if (dialog->property(preparedProperty).toBool())
        return;
    dialog->setProperty(preparedProperty, true);
    fixSizeWhenNothingGrows(dialog);
    useDialogFlags(dialog);
    fitToWorkspace(dialog);
    // Without a visible parent the active window stands in, but not the dialog itself, which
    // cannot be centred on its own frame.
    QWidget *opener = dialog->parentWidget();
    if (!opener || !opener->isVisible())
        opener = QApplication::activeWindow() != dialog ? QApplication::activeWindow() : nullptr;
    centre(dialog, opener);
}

} // namespace Vel
