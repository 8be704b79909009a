/*
 * Builds the column-dictionary form first, because the right to open it is checked on the form's
 * own connection, and hands it to the main window only when that check passes.
 */
#include "Colwright.h"

#include "TSetFieldsFrm.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/windows/Application.h>
#include <platform/windows/MdiWorkspace.h>

#include <memory>

void ShowSetFieldsForm(QApplication *, QScreen *)
{
    Vel::Application::reported([] {
        auto form = std::make_unique<TSetFieldsFrm>();
        if (RightsGate(*form->dataModule()->ADOConnection).mayDo(RightsGate::columnDictionary, RightsGate::Action::Open))
            Vel::MdiWorkspace::addWindow(form.release());
    });
}
