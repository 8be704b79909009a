/*
 * Ties the purchase contract record to its form, TStockfrm, and to the tables a delete has to
 * clear.
 */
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
    // The line tables listed here have to keep in step with the detail tables that
    // TStockfrm::bindRecord binds.
    return documentDeletes(QStringLiteral("CG_Stock"), {QStringLiteral("CG_StockSub")});
}
