#pragma once

#include "TMasterRecordObject.h"

// Products: one row in b_Materiel, picture included; no detail rows.
class TRecordObject_Materiel : public TMasterRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
