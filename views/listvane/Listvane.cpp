/*
 * Entry point that builds a TKVView once ListWindowOpener has let the user in.
 */
#include "Listvane.h"

#include "ListWindowOpener.h"
#include "TKVView.h"

#include <framework/data/TDMObj.h>

#include <platform/core/ModuleEntries.h>

#include <type_traits>

static_assert(std::is_same_v<decltype(&ShowViewFrm), Vel::Entries::ShowList>);

void ShowViewFrm(QApplication *, const QString &TableName, const QString &CategoryTable, const QString &Caption)
{
    // Capturing by reference holds because open() calls the factory before it returns, never
    // later.
    ListWindowOpener::open(TableName, [&](std::unique_ptr<TDMObj> dataModule, RightsGate::Level level) {
        return new TKVView(TableName, CategoryTable, Caption, std::move(dataModule), level);
    });
}
