#pragma once

#include "TMasterRecordObject.h"

// The own company: its row in b_setcompany with the bank accounts of
// b_setcompanysub by Father.
class TRecordObject_mycompany : public TMasterRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
