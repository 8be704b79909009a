/*
 * Waits for a window's first exposure with an event filter, then queues the work behind the
 * painting.
 */
#include "FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Vel {

FirstPaint::FirstPaint(QObject *context, std::function<void()> work)
    : QObject(context)
    , m_work(std::move(work))
{
}

void FirstPaint::then(QWidget *widget, QObject *context, std::function<void()> work)
{
    QWindow *window = widget->window()->windowHandle();
    if (!window || window->isExposed()) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    // As a child of context the filter, and the work it holds, are deleted along with it.
    window->installEventFilter(new FirstPaint(context, std::move(work)));
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    // The window paints while it handles its first exposure; the work is
    // queued behind that.
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, parent(), std::move(m_work));
        // Not a plain delete, since this object's own eventFilter() is still running.
        deleteLater();
    }
    return false;
}

} // namespace Vel
