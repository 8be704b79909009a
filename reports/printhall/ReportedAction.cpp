/*
 * Lets a window's command fail by throwing: a VelmoraError ends as an error box, other exceptions
 * pass on.
 */
#include "ReportedAction.h"

#include <platform/core/VelmoraError.h>
#include <platform/windows/DialogService.h>

void runReported(QWidget *window, const std::function<void()> &action)
{
    try {
        action();
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message(), window);
    }
}
