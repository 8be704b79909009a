#include "ReportedAction.h"

#include <platform/DialogService.h>
#include <platform/VelmoraError.h>

void runReported(QWidget *window, const std::function<void()> &action)
{
    try {
        action();
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message(), window);
    }
}
