#pragma once

#include "TMasterRecordObject.h"

// Common values of the data dictionary: one row in b_other, no detail rows.
class TRecordObject_Other : public TMasterRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
