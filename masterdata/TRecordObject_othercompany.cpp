/*
 * Gives the shared record logic the form, the delete-rule table and the delete statements for
 * other business partners.
 */
#include "TRecordObject_othercompany.h"

#include "TOtherCompanyFrm.h"

QString TRecordObject_othercompany::identityText() const
{
    return QStringLiteral("in object_othercompany");
}

TMasterForm *TRecordObject_othercompany::createForm(const QString &mode, const QString &id,
                                                     const QString &category) const
{
    return TMasterForm::CreateForRecord<TOtherCompanyFrm>(nullptr, mode, id, category);
}

QString TRecordObject_othercompany::deleteRuleTable() const
{
    return QStringLiteral("b_othercompany");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_othercompany::deleteStatements() const
{
    // The partner's id is matched against B_ID in the master table but against Father in the
    // contact table, hence the different parameter names in the two entries.
    return {
        {QStringLiteral("delete from b_othercompany where B_ID=:B_ID"), QStringLiteral("B_ID")},
        {QStringLiteral("delete from b_othercompany_contact where Father=:Father"), QStringLiteral("Father")},
    };
}
