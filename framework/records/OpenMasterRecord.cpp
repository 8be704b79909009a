#include <framework/data/KV_FunLib.h>

#include "IRecordInterFace.h"
#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/core/ModuleEntries.h>
#include <platform/system/LibraryLoader.h>

#include <QApplication>

#include <memory>

namespace KV_FunLib {

void OpenMasterRecord(const QString &tableName, const QString &id)
{
    if (!RightsGate(*DMObj->ADOConnection).mayDo(tableName, RightsGate::Action::Open))
        return;
    // Rosterkeep stays loaded: its forms may outlive this call. The factory
    // owns its data module and record objects; both go when the form is
    // closed.
    const auto create = Vel::LibraryLoader::residentEntry<Vel::Entries::CreateObj>(QStringLiteral("Rosterkeep"),
                                                                                   "CreateObj");
    if (!create)
        return;
    const std::unique_ptr<IRecordInterFace> factory(create(qApp, QGuiApplication::primaryScreen()));
    IRecordInterFace *record = factory->CreateRecordObject(tableName);
    if (!record)
        return;
    record->EditDocument(id);
    FitActiveMDIChild();
}

} // namespace KV_FunLib
