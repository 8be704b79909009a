/*
 * Ties blob bytes to grid rows by persistent model indexes, which Qt updates as the model moves or
 * removes rows.
 */
#include "DetailBlobs.h"

#include <platform/treelist/TreeList.h>

void DetailBlobs::keep(const Vel::TreeList *grid, int row, const Bytes &bytes)
{
    const QModelIndex index = grid->model()->index(row, 0);
    if (index.isValid() && !bytes.isEmpty())
        m_entries.append({QPersistentModelIndex(index), bytes});
}

QHash<int, DetailBlobs::Bytes> DetailBlobs::rowsOf(const Vel::TreeList *grid)
{
    // A removed row leaves its index invalid; such entries are dropped here, whichever grid they
    // came from.
    m_entries.removeIf([](const Entry &entry) { return !entry.row.isValid(); });
    QHash<int, Bytes> rows;
    for (const Entry &entry : std::as_const(m_entries)) {
        // One list can serve several grids, told apart by their models.
        if (entry.row.model() == grid->model())
            rows.insert(entry.row.row(), entry.bytes);
    }
    return rows;
}
