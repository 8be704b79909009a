/*
 * Links a product to TMaterielFrm and to b_Materiel. The picture sits in the product's own row, so
 * the single delete by B_ID removes it too and needs no second statement.
 */
#include "TRecordObject_Materiel.h"

#include "TMaterielFrm.h"

QString TRecordObject_Materiel::identityText() const
{
    return QStringLiteral("in object_Materiel");
}

TMasterForm *TRecordObject_Materiel::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TMaterielFrm>(nullptr, mode, id, category);
}

QString TRecordObject_Materiel::deleteRuleTable() const
{
    return QStringLiteral("b_Materiel");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_Materiel::deleteStatements() const
{
    return {{QStringLiteral("delete from b_Materiel where B_ID=:B_ID"), QStringLiteral("B_ID")}};
}
