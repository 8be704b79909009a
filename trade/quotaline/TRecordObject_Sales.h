#pragma once

#include <trade/template/TTradeRecordObject.h>

// The export sales contract: header WX_SalesConfirm, lines
// WX_SalesConfirmSub, cost rows WX_SalesConfirmSub_lr.
class TRecordObject_Sales : public TTradeRecordObject
{
protected:
    QString identityText() const override;
    TRecordForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
