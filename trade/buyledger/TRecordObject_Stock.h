/*
 * Declares the purchase contract's answers to the questions its base class asks: identity text,
 * editing form, delete rule table and delete statements.
 */
#pragma once

#include <trade/template/TTradeRecordObject.h>

// The purchase contract: header CG_Stock, lines CG_StockSub.
class TRecordObject_Stock : public TTradeRecordObject
{
protected:
    QString identityText() const override;
    TRecordForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
