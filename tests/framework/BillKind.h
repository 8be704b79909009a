#pragma once

#include <framework/records/TKindRecordObject.h>

// The bill as a kind with its own delete: the lines go first, then the
// header, the order in which locks taken statement by statement would meet
// an update's the other way round.
class BillKind : public TKindRecordObject
{
public:
    BillKind() { MainTable = QStringLiteral("t_bill"); }

protected:
    QString identityText() const override { return {}; }
    TRecordForm *createForm(const QString &, const QString &, const QString &) const override { return nullptr; }
    QString deleteRuleTable() const override { return QStringLiteral("t_bill"); }
    QList<DeleteStatement> deleteStatements() const override
    {
        return {{QStringLiteral("delete from t_billsub where Father=:Father"), QStringLiteral("Father")},
                {QStringLiteral("delete from t_bill where b_id=:b_id"), QStringLiteral("b_id")}};
    }
};
