#include "Numwright.h"

#include "TGetAutoObj.h"
#include "Tdefviewfrm.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/core/DatabaseError.h>
#include <platform/core/ModuleEntries.h>
#include <platform/system/LibraryLoader.h>
#include <platform/windows/DialogService.h>

#include <type_traits>

namespace {

// The library is unloaded right after each call: text that leaves it must
// not point into its constant data.
QString owned(const QString &text)
{
    return QString(text.constData(), text.size());
}

template<typename Call>
auto guarded(Call call)
{
    try {
        return call();
    } catch (const Vel::DatabaseError &e) {
        throw Vel::DatabaseError(owned(e.message()));
    } catch (const Vel::VelmoraError &e) {
        throw Vel::VelmoraError(owned(e.message()));
    }
}

// Objects of this library (the counter's prepared statements) stay with a
// lent connection and go with it: the library must not go before it.
void stayLoaded()
{
    static const bool kept = [] {
        Vel::LibraryLoader::keepInProcess(QStringLiteral("Numwright"));
        return true;
    }();
    Q_UNUSED(kept);
}

} // namespace

extern "C" Q_DECL_EXPORT QString GetAutoID(const QString &tableName)
{
    return guarded([&] {
        QObject call; // owns the data module and its connection for this call only
        CreateDataModule(&call);
        TGetAutoObj numbering(tableName);
        return owned(numbering.BuildDocumentNo());
    });
}

extern "C" Q_DECL_EXPORT QString GetAutoIDOn(Vel::SqlConnection *connection, const QString &tableName)
{
    stayLoaded();
    return guarded([&] { return owned(TGetAutoObj(tableName, connection).BuildDocumentNo()); });
}

extern "C" Q_DECL_EXPORT void SetAutoID()
{
    guarded([] {
        QObject call;
        TDMObj *dataModule = CreateDataModule(&call);
        if (!RightsGate(*dataModule->ADOConnection).mayDo(RightsGate::numberingRules, RightsGate::Action::Open))
            return;
        Tdefviewfrm editor(dataModule);
        Vel::DialogService::exec(&editor);
    });
}

// The program's menu and the record framework call these by name.
static_assert(std::is_same_v<decltype(&GetAutoID), Vel::Entries::GetAutoID>);
static_assert(std::is_same_v<decltype(&GetAutoIDOn), Vel::Entries::GetAutoIDOn>);
static_assert(std::is_same_v<decltype(&SetAutoID), Vel::Entries::NoArguments>);
