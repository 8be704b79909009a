#include "Colwright.h"

#include "TSetFieldsFrm.h"

#include <framework/RightsGate.h>
#include <framework/TDMObj.h>

#include <platform/Application.h>
#include <platform/MdiWorkspace.h>
#include <platform/SqlConnection.h>

#include <memory>

void ShowSetFieldsForm(QApplication *, QScreen *)
{
    Vel::Application::reported([] {
        auto form = std::make_unique<TSetFieldsFrm>();
        if (RightsGate(*form->dataModule()->ADOConnection).mayDo(RightsGate::columnDictionary, RightsGate::Action::Open))
            Vel::MdiWorkspace::addWindow(form.release());
    });
}
