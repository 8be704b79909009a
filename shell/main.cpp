#include <framework/SystemTables.h>
#include <framework/TDMObj.h>

#include <platform/Application.h>
#include <platform/DialogService.h>
#include <platform/SqlConnection.h>
#include <platform/VelmoraError.h>

#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char **argv)
{
    Vel::Application app(argc, argv);

    try {
        CreateDataModule(&app);
        SystemTables::require(*DMObj->ADOConnection);
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message());
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("W/7  -Velmora 外贸版"));
    window.setCentralWidget(new QMdiArea(&window));
    window.showMaximized();
    return app.exec();
}
