/*
 * Links the own company to the TMyCompany form and to its tables.
 */
#include "TRecordObject_mycompany.h"

#include "TMyCompany.h"

QString TRecordObject_mycompany::identityText() const
{
    return QStringLiteral("in object_mycompany");
}

TMasterForm *TRecordObject_mycompany::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TMyCompany>(nullptr, mode, id, category);
}

QString TRecordObject_mycompany::deleteRuleTable() const
{
    return QStringLiteral("b_setcompany");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_mycompany::deleteStatements() const
{
    // The company row goes by B_ID and its bank accounts by Father. Both statements are needed, as
    // the accounts sit in a table of their own, b_setcompanysub.
    return {
        {QStringLiteral("delete from b_setcompany where B_ID=:B_ID"), QStringLiteral("B_ID")},
        {QStringLiteral("delete from b_setcompanysub where Father=:Father"), QStringLiteral("Father")},
    };
}
