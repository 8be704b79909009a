#pragma once

#include "TMasterRecordObject.h"

// Other business partners (forwarders, agents): the master row in
// b_othercompany and contacts in b_othercompany_contact.
class TRecordObject_othercompany : public TMasterRecordObject
{
protected:
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
