#pragma once

#include <platform/core/PlatformExport.h>

#include <QObject>

#include <functional>

class QWidget;

namespace Vel {

// Runs work once the window holding a widget has been painted for the first
// time, so that slow set-up (a web view, a movie) does not keep the window
// itself from the screen. The work is dropped if context goes first.
class VELMORA_PLATFORM_EXPORT FirstPaint : public QObject
{
public:
    static void then(QWidget *widget, QObject *context, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPaint(QObject *context, std::function<void()> work);

    std::function<void()> m_work;
};

} // namespace Vel
