/*
 * Ties the export quotation record to its form, TQuotefrm, and to the tables a delete has to
 * clear.
 */
#include "TRecordObject_Quote.h"

#include "TQuotefrm.h"

QString TRecordObject_Quote::identityText() const
{
    return QStringLiteral("in object_Quote");
}

TRecordForm *TRecordObject_Quote::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TRecordForm::CreateForRecord<TQuotefrm>(nullptr, mode, id, category);
}

QString TRecordObject_Quote::deleteRuleTable() const
{
    return QStringLiteral("WX_Quote");
}

QList<TKindRecordObject::DeleteStatement> TRecordObject_Quote::deleteStatements() const
{
    // Both detail tables bound in TQuotefrm::bindRecord are listed, so cost rows are covered as
    // well as product lines.
    return documentDeletes(QStringLiteral("WX_Quote"), {QStringLiteral("WX_QuoteSub"), QStringLiteral("WX_QuoteSub_lr")});
}
