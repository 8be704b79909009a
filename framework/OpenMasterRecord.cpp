#include "KV_FunLib.h"

#include "IRecordInterFace.h"
#include "RightsGate.h"
#include "TDMObj.h"

#include <masterdata/Rosterkeep.h>

#include <QApplication>

#include <memory>

namespace KV_FunLib {

void OpenMasterRecord(const QString &tableName, const QString &id)
{
    if (!RightsGate(*DMObj->ADOConnection).mayDo(tableName, RightsGate::Action::Open))
        return;
    // The factory owns its data module and record objects; both go when the
    // form is closed.
    const std::unique_ptr<IRecordInterFace> factory(CreateObj(qApp, QGuiApplication::primaryScreen()));
    IRecordInterFace *record = factory->CreateRecordObject(tableName);
    if (!record)
        return;
    record->EditDocument(id);
    FitActiveMDIChild();
}

} // namespace KV_FunLib
