/*
 * Ties the sample record to its form, TSmaplefrm, and to the tables a delete has to clear.
 */
#include "TRecordObject_Smaple.h"

#include "TSmaplefrm.h"

QString TRecordObject_Smaple::identityText() const
{
    return QStringLiteral("in object_Smaple");
}

TRecordForm *TRecordObject_Smaple::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TRecordForm::CreateForRecord<TSmaplefrm>(nullptr, mode, id, category);
}

QString TRecordObject_Smaple::deleteRuleTable() const
{
    return QStringLiteral("WX_Sample");
}

QList<TKindRecordObject::DeleteStatement> TRecordObject_Smaple::deleteStatements() const
{
    // Deletes name the tables, not the v_ views through which TSmaplefrm::bindRecord has the
    // record loaded.
    return documentDeletes(QStringLiteral("WX_Sample"), {QStringLiteral("WX_SampleSub")});
}
