#pragma once

#include <trade/template/TTradeRecordObject.h>

// A sample dispatch: header WX_Sample, lines WX_SampleSub, loaded through
// v_wx_samplemain and v_wx_samplesub. No cost rows.
class TRecordObject_Smaple : public TTradeRecordObject
{
protected:
    QString identityText() const override;
    TRecordForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
};
