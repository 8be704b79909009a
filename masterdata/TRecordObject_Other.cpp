/*
 * Links a data-dictionary value to TOtherFrm and to its table. Deleting runs one statement by
 * B_ID, which touches that value alone and leaves the others of its category in place.
 */
#include "TRecordObject_Other.h"

#include "TOtherFrm.h"

QString TRecordObject_Other::identityText() const
{
    return QStringLiteral("in object_Other");
}

TMasterForm *TRecordObject_Other::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TOtherFrm>(nullptr, mode, id, category);
}

QString TRecordObject_Other::deleteRuleTable() const
{
    return QStringLiteral("b_Other");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_Other::deleteStatements() const
{
    return {{QStringLiteral("delete from b_Other where B_ID=:B_ID"), QStringLiteral("B_ID")}};
}
