#include "MdiWorkspace.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace Vel {

namespace {

QPointer<QMdiArea> &currentArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

} // namespace

void MdiWorkspace::setArea(QMdiArea *area)
{
    currentArea() = area;
}

QMdiArea *MdiWorkspace::area()
{
    return currentArea();
}

QMainWindow *MdiWorkspace::mainWindow()
{
    QMdiArea *mdi = area();
    return mdi ? qobject_cast<QMainWindow *>(mdi->window()) : nullptr;
}

QMdiSubWindow *MdiWorkspace::addWindow(QWidget *widget)
{
    widget->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea *mdi = area();
    if (!mdi) {
        widget->show();
        return nullptr;
    }
    QMdiSubWindow *child = mdi->addSubWindow(widget);
    child->show();
    mdi->setActiveSubWindow(child);
    return child;
}

void MdiWorkspace::closeWindow(QWidget *widget)
{
    if (auto *child = qobject_cast<QMdiSubWindow *>(widget->parentWidget()))
        child->close();
    else
        widget->close();
}

void MdiWorkspace::activate(QMdiSubWindow *child)
{
    QMdiArea *mdi = child ? child->mdiArea() : nullptr;
    if (!mdi)
        return;
    if (child->isMinimized())
        child->showNormal();
    mdi->setActiveSubWindow(child);
    child->raise();
}

void MdiWorkspace::fitActiveWindow()
{
    QMdiArea *mdi = area();
    // The current child is the active one even while the program's window
    // is not the active window of the desktop.
    fitWindow(mdi ? mdi->currentSubWindow() : nullptr);
}

void MdiWorkspace::fitWindow(QMdiSubWindow *child)
{
    QMdiArea *mdi = child ? child->mdiArea() : nullptr;
    if (!mdi)
        return;
    // A minimised or maximised child would keep its state under the new frame.
    if (child->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        child->showNormal();
    const QSize client = mdi->viewport()->size();
    child->setGeometry(0, 0, client.width() - 5, client.height() - 5);
}

} // namespace Vel
