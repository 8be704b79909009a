#include "TRecordObject_Stock.h"

#include "TStockfrm.h"

QString TRecordObject_Stock::identityText() const
{
    return QStringLiteral("in object_Stock");
}

TRecordForm *TRecordObject_Stock::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TRecordForm::CreateForRecord<TStockfrm>(nullptr, mode, id, category);
}

QString TRecordObject_Stock::deleteRuleTable() const
{
    return QStringLiteral("CG_Stock");
}

QList<TKindRecordObject::DeleteStatement> TRecordObject_Stock::deleteStatements() const
{
    return {
        {QStringLiteral("delete from CG_Stock where B_ID=:B_ID"), QStringLiteral("B_ID")},
        {QStringLiteral("delete from CG_StockSub where Father=:Father"), QStringLiteral("Father")},
    };
}
