/*
 * Gives the record base what is particular to the shipping document: its form, the tables a delete
 * has to empty, and the handling of the customs lines. Loading, inserting and deleting those lines
 * all use one link description, so they agree on the parent column and the order.
 */
#include "TRecordObject_Doc.h"

#include "TDocfrm.h"

#include <platform/treelist/TreeList.h>

namespace {

const DetailLink customsRows{QStringLiteral("bg_father"), QStringLiteral("b_number")};

} // namespace

QString TRecordObject_Doc::identityText() const
{
    return QStringLiteral("in object_Doc");
}

TRecordForm *TRecordObject_Doc::createForm(const QString &mode, const QString &id, const QString &category) const
{
    return TRecordForm::CreateForRecord<TDocfrm>(nullptr, mode, id, category);
}

QString TRecordObject_Doc::deleteRuleTable() const
{
    return QStringLiteral("doc_document");
}

QList<TKindRecordObject::DeleteStatement> TRecordObject_Doc::deleteStatements() const
{
    // Each statement carries the name of its one parameter. The header goes by its own B_ID, the
    // two line tables by their parent column, so a document leaves none of its lines behind.
    return {
        {QStringLiteral("delete from doc_document where B_ID=:B_ID"), QStringLiteral("B_ID")},
        {QStringLiteral("delete from doc_documentSub where Father=:Father"), QStringLiteral("Father")},
        {QStringLiteral("delete from doc_documentsub_bg where bg_father=:bg_father"), QStringLiteral("bg_father")},
    };
}

bool TRecordObject_Doc::LoadDetail2(const QString &father)
{
    return loadDetailGrid(DetailList2, Detail2View, father, customsRows);
}

bool TRecordObject_Doc::InsertDetail2(const QString &father)
{
    return insertDetailGrid(DetailList2, Detail2Table, father, customsRows);
}

bool TRecordObject_Doc::DeleteDetail2(const QString &father)
{
    return deleteDetailRows(Detail2Table, father, customsRows);
}
