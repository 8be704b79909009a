#pragma once

#include "TBankRecordObject.h"

// Customers: the master row in b_customer, contacts in b_customer_contact
// and bank accounts in b_customer_bank.
class TRecordObject_Customer : public TBankRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
