#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>

namespace Vel {
class TreeList;
}

// The bytes of a detail table's blob columns, per grid row. A grid holds
// text only, so the bytes a row was loaded with are kept here, out of sight,
// and go back into the table when the details are deleted and inserted
// anew. An entry follows its row through moves and sorts and goes with it.
class DetailBlobs
{
public:
    using Bytes = QHash<QString, QByteArray>; // by lower-case column name

    // For a row just loaded into grid.
    void keep(const Vel::TreeList *grid, int row, const Bytes &bytes);
    // The rows of grid that have kept bytes, by their current row number.
    QHash<int, Bytes> rowsOf(const Vel::TreeList *grid);

private:
    struct Entry
    {
        QPersistentModelIndex row;
        Bytes bytes;
    };

    QList<Entry> m_entries;
};
