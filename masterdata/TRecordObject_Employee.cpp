/*
 * Links an employment contract to TEmployeeFrm and to b_employee. The same table name serves the
 * delete rule and the delete statement, so a renamed table has to be changed in both.
 */
#include "TRecordObject_Employee.h"

#include "TEmployeeFrm.h"

QString TRecordObject_Employee::identityText() const
{
    return QStringLiteral("in object_Employee");
}

TMasterForm *TRecordObject_Employee::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TMasterForm::CreateForRecord<TEmployeeFrm>(nullptr, mode, id, category);
}

QString TRecordObject_Employee::deleteRuleTable() const
{
    return QStringLiteral("b_employee");
}

QList<TMasterRecordObject::DeleteStatement> TRecordObject_Employee::deleteStatements() const
{
    return {{QStringLiteral("delete from b_employee where B_ID=:B_ID"), QStringLiteral("B_ID")}};
}
