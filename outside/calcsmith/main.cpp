#include "TCalcsmithFrm.h"

#include <platform/core/VelmoraError.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/WindowPlacement.h>

#include <memory>

int main(int argc, char **argv)
{
    Vel::Application app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("公式自定义"));

    std::unique_ptr<TCalcsmithFrm> window;
    try {
        window = TCalcsmithFrm::open();
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message());
        return 1;
    }
    if (!window)
        return 0;
    // Started from a form of the maximised main window: the middle of the
    // screen is the middle of that window, and the window manager's own
    // placement could run off the screen.
    Vel::WindowPlacement::centre(window.get());
    window->show();
    return app.exec();
}
