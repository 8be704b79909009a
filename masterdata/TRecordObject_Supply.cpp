/*
 * Gives the shared record logic the supplier's form, delete-rule table and delete statements.
 */
#include "TRecordObject_Supply.h"

#include "TSupplyfrm.h"

QString TRecordObject_Supply::identityText() const
{
    return QStringLiteral("in object_Supply");
}

TMasterForm *TRecordObject_Supply::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TSupplyfrm>(nullptr, mode, id, category);
}

QString TRecordObject_Supply::deleteRuleTable() const
{
    return QStringLiteral("b_Supply");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_Supply::deleteStatements() const
{
    // Three tables hold a supplier, so three deletes are listed; leaving one out would strand
    // contacts or bank accounts without a supplier. Each placeholder is named after the column it
    // filters.
    return {
        {QStringLiteral("delete from b_Supply where B_ID=:B_ID"), QStringLiteral("B_ID")},
        {QStringLiteral("delete from b_supply_contact where father=:father"), QStringLiteral("father")},
        {QStringLiteral("delete from b_supply_bank where father_bank=:father_bank"), QStringLiteral("father_bank")},
    };
}
