/*
 * Opens the list window of a table: the opener supplies a data module and the user's right, and
 * the callback builds the view that takes the module over.
 */
#include "Docketpane.h"

#include "TKVView.h"

#include <views/listvane/ListWindowOpener.h>

#include <framework/data/TDMObj.h>

#include <platform/core/ModuleEntries.h>

#include <type_traits>

// The build stops here when the signature no longer matches the entry type that callers use.
static_assert(std::is_same_v<decltype(&ShowBillView), Vel::Entries::ShowList>);

void ShowBillView(QApplication *, const QString &TableName, const QString &, const QString &Caption)
{
    ListWindowOpener::open(TableName, [&](std::unique_ptr<TDMObj> dataModule, RightsGate::Level level) {
        return new TKVView(TableName, Caption, std::move(dataModule), level);
    });
}
