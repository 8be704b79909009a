#include "Pricetrail.h"

#include "TPriceSearch.h"

#include <framework/RightsGate.h>

#include <platform/Application.h>
#include <platform/DialogService.h>
#include <platform/ModuleEntries.h>

#include <QApplication>

static_assert(std::is_same_v<decltype(&PriceSearch), Vel::Entries::PriceSearch>);

void PriceSearch(QApplication *, const QString &ProductID, const QString &CustID, const QString &ModuleName)
{
    try {
        TPriceSearch dialog(ProductID, CustID, ModuleName, QApplication::activeWindow());
        if (RightsGate(dialog.connection()).mayDo(RightsGate::priceSearch, RightsGate::Action::Open, dialog.parentWidget()))
            Vel::DialogService::exec(&dialog);
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}
