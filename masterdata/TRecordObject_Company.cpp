/*
 * Ties address-book cards to their entry form and their table. A deletion needs just one statement
 * on b_addresslist, keyed on B_ID, because a card has no dependent rows to take along.
 */
#include "TRecordObject_Company.h"

#include "TCompanyFrm.h"

QString TRecordObject_Company::identityText() const
{
    return QStringLiteral("in object_Company");
}

TMasterForm *TRecordObject_Company::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TCompanyFrm>(nullptr, mode, id, category);
}

QString TRecordObject_Company::deleteRuleTable() const
{
    return QStringLiteral("b_addresslist");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_Company::deleteStatements() const
{
    return {{QStringLiteral("delete from b_addresslist where B_ID=:B_ID"), QStringLiteral("B_ID")}};
}
