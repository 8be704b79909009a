/*
 * Runs the filter dialog on a connection of its own and returns the statement it built; a caught
 * exception is shown and then answered like a cancel.
 */
#include "Siftgate.h"

#include "TSiftFrm.h"

#include <framework/data/TDMObj.h>

#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

QString FindData(const QString &tableName, QVariantMap *params)
{
    const QString cancelled = QStringLiteral("No Select");
    try {
        TDMObj dataModule(nullptr);
        TSiftFrm dialog(dataModule.ADOConnection, tableName);
        if (Vel::DialogService::exec(&dialog) != QDialog::Accepted)
            return cancelled;
        // With null params the caller gets the statement alone.
        if (params)
            *params = dialog.values();
        return dialog.statement();
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
        return cancelled;
    }
}
