/*
 * Gives the shared record logic what is specific to customers: the form to open and the tables to
 * clear on deletion.
 */
#include "TRecordObject_Customer.h"

#include "TCustfrm.h"

QString TRecordObject_Customer::identityText() const
{
    return QStringLiteral("in object_customer");
}

TMasterForm *TRecordObject_Customer::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TCustfrm>(nullptr, mode, id, category);
}

QString TRecordObject_Customer::deleteRuleTable() const
{
    return QStringLiteral("b_customer");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_Customer::deleteStatements() const
{
    // The master row is found by its own B_ID, contacts and bank rows by their parent column. The
    // second string must repeat the placeholder of its SQL, without the colon.
    return {
        {QStringLiteral("delete from b_customer where B_ID=:B_ID"), QStringLiteral("B_ID")},
        {QStringLiteral("delete from b_customer_contact where Father=:Father"), QStringLiteral("Father")},
        {QStringLiteral("delete from b_customer_bank where father_bank=:father_bank"), QStringLiteral("father_bank")},
    };
}
