#include "Pricetrail.h"

#include "TPriceSearch.h"

#include <framework/ModuleRights.h>

#include <platform/Application.h>
#include <platform/DialogService.h>
#include <platform/ModuleEntries.h>

#include <QApplication>

static_assert(std::is_same_v<decltype(&PriceSearch), Vel::Entries::PriceSearch>);

void PriceSearch(QApplication *, const QString &ProductID, const QString &CustID, const QString &ModuleName)
{
    try {
        TPriceSearch dialog(ProductID, CustID, ModuleName, QApplication::activeWindow());
        if (ModuleRights::mayOpen(dialog.connection(), ModuleRights::priceSearch, dialog.parentWidget()))
            Vel::DialogService::exec(&dialog);
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}
