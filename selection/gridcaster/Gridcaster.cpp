/*
 * Runs the column settings dialog modally over the active window and returns whether it was
 * accepted; database errors from its constructor reach the caller.
 */
#include "Gridcaster.h"

#include "Tdefviewfrm.h"

#include <platform/core/ModuleEntries.h>
#include <platform/windows/DialogService.h>

#include <QApplication>

static_assert(std::is_same_v<decltype(&settableview), Vel::Entries::settableview>);

bool settableview(const QString &SelectID)
{
    Tdefviewfrm defviewfrm(SelectID, QApplication::activeWindow());
    return Vel::DialogService::exec(&defviewfrm) == QDialog::Accepted;
}
