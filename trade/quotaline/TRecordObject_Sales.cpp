/*
 * Ties the export sales contract record to its form, TSalesfrm, and to the tables a delete has to
 * clear.
 */
#include "TRecordObject_Sales.h"

#include "TSalesfrm.h"

QString TRecordObject_Sales::identityText() const
{
    return QStringLiteral("in object_Sales");
}

TRecordForm *TRecordObject_Sales::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TRecordForm::CreateForRecord<TSalesfrm>(nullptr, mode, id, category);
}

QString TRecordObject_Sales::deleteRuleTable() const
{
    return QStringLiteral("WX_SalesConfirm");
}

QList<TKindRecordObject::DeleteStatement> TRecordObject_Sales::deleteStatements() const
{
    // Lines and cost rows both belong to the contract; the list matches the two detail tables
    // bound in TSalesfrm::bindRecord.
    return documentDeletes(QStringLiteral("WX_SalesConfirm"),
                           {QStringLiteral("WX_SalesConfirmSub"), QStringLiteral("WX_SalesConfirmSub_lr")});
}
