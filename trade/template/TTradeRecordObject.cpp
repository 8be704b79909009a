/*
 * Stores, loads and deletes the grid rows of a trade document by handing each grid and its table
 * to the shared detail helpers of the base class, with one link naming the parent and order
 * columns. Lines of the first grid that have no identity are given one just before that grid is
 * stored.
 */
#include "TTradeRecordObject.h"

#include <platform/treelist/TreeList.h>

#include <QUuid>

namespace {

const DetailLink costRows{QStringLiteral("father"), QStringLiteral("itemno")};

} // namespace

bool TTradeRecordObject::InsertDetail1(const QString &father)
{
    if (Vel::TreeList *grid = DetailList1.data()) {
        // No editor may stay open over a cell that the loop reads or fills.
        grid->closeEditor();
        if (const Vel::TreeListColumn *lineId = grid->columnByName(QStringLiteral("mx_lineid"))) {
            for (int row = 0; row < grid->rowCount(); ++row) {
                // Filling only empty cells is what keeps a line's identity over later saves.
                if (grid->cell(row, lineId->index()).isEmpty())
                    grid->setCell(row, lineId->index(), QUuid::createUuid().toString(QUuid::WithoutBraces));
            }
        }
    }
    return TRecordObject::InsertDetail1(father);
}

bool TTradeRecordObject::LoadDetail2(const QString &father)
{
    return loadDetailGrid(DetailList2, Detail2View, father, costRows);
}

bool TTradeRecordObject::InsertDetail2(const QString &father)
{
    return insertDetailGrid(DetailList2, Detail2Table, father, costRows);
}

bool TTradeRecordObject::DeleteDetail2(const QString &father)
{
    return deleteDetailRows(Detail2Table, father, costRows);
}

QList<TKindRecordObject::DeleteStatement> TTradeRecordObject::documentDeletes(const QString &header,
                                                                            const QStringList &details)
{
    // Two detail tables give three statements, the header's first.
    QList<DeleteStatement> statements{
        {QStringLiteral("delete from %1 where B_ID=:B_ID").arg(header), QStringLiteral("B_ID")}};
    for (const QString &detail : details)
        statements.append({QStringLiteral("delete from %1 where Father=:Father").arg(detail), QStringLiteral("Father")});
    return statements;
}
