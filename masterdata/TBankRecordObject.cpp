/*
 * Runs the load, insert and delete of the second grid's rows through the shared grid helpers, all
 * with the same link, so the three agree on parent key and order column.
 */
#include "TBankRecordObject.h"

#include <platform/treelist/TreeList.h>

DetailLink TBankRecordObject::bankLink()
{
    return {QStringLiteral("father_bank"), QStringLiteral("number_bank")};
}

bool TBankRecordObject::LoadDetail2(const QString &father)
{
    return loadDetailGrid(DetailList2, Detail2View, father, bankLink());
}

bool TBankRecordObject::InsertDetail2(const QString &father)
{
    return insertDetailGrid(DetailList2, Detail2Table, father, bankLink());
}

bool TBankRecordObject::DeleteDetail2(const QString &father)
{
    return deleteDetailRows(Detail2Table, father, bankLink());
}
