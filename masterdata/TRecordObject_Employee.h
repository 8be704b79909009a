#pragma once

#include "TMasterRecordObject.h"

// The staff file: one employment contract in b_employee, no detail rows.
class TRecordObject_Employee : public TMasterRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
