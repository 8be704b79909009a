/*
 * Opens the price search over the active window if the user may open it, and shows standard
 * exceptions as a message.
 */
#include "Pricetrail.h"

#include "TPriceSearch.h"

#include <framework/rights/RightsGate.h>

#include <platform/core/ModuleEntries.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QApplication>

// Stops the build if this signature drifts from the declared entry type.
static_assert(std::is_same_v<decltype(&PriceSearch), Vel::Entries::PriceSearch>);

void PriceSearch(QApplication *, const QString &ProductID, const QString &CustID, const QString &ModuleName)
{
    try {
        TPriceSearch dialog(ProductID, CustID, ModuleName, QApplication::activeWindow());
        // The check needs the dialog's connection, so the dialog is built first; its price query
        // waits until it is shown.
        if (RightsGate(dialog.connection()).mayDo(RightsGate::priceSearch, RightsGate::Action::Open, dialog.parentWidget()))
            Vel::DialogService::exec(&dialog);
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}
