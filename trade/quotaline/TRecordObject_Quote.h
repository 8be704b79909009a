#pragma once

#include <trade/template/TTradeRecordObject.h>

// The export quotation: header WX_Quote, lines WX_QuoteSub, cost rows
// WX_QuoteSub_lr.
class TRecordObject_Quote : public TTradeRecordObject
{
protected:
    QString identityText() const override;
    TRecordForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
