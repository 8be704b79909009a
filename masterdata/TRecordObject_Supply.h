#pragma once

#include "TBankRecordObject.h"

// Suppliers: the master row in b_supply, contacts in b_supply_contact and
// bank accounts in b_supply_bank.
class TRecordObject_Supply : public TBankRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
