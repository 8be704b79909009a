#pragma once

#include "TMasterRecordObject.h"

// The address book: one card in b_addresslist, no detail rows.
class TRecordObject_Company : public TMasterRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
