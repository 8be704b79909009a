#include "TCalcsmithFrm.h"

#include <platform/Application.h>
#include <platform/DialogService.h>
#include <platform/VelmoraError.h>

#include <memory>

int main(int argc, char **argv)
{
    Vel::Application app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("公式自定义"));

    std::unique_ptr<TCalcsmithFrm> window;
    try {
        window = std::make_unique<TCalcsmithFrm>();
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message());
        return 1;
    }
    window->show();
    return app.exec();
}
