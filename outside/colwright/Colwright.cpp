#include "Colwright.h"

#include "TSetFieldsFrm.h"

#include <platform/MdiWorkspace.h>

void ShowSetFieldsForm(QApplication *, QScreen *)
{
    Vel::MdiWorkspace::addWindow(new TSetFieldsFrm);
}
