#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

class QSqlQuery;

namespace Vel {

// A page of list rows held compactly: the values of every row as UTF-8 in
// one block with one end offset per value, so a row costs little more than
// its text.
class VELMORA_PLATFORM_EXPORT RowPage
{
public:
    // One row while it is read; pages may be filled backwards.
    struct Row
    {
        QByteArray text;
        std::vector<quint32> ends;
        QVariant sortValue;
    };

    // The current row of a cursor as text: dates as yyyy-MM-dd, numbers in
    // their shortest form. sortField is the field whose raw value is kept,
    // -1 for none.
    static Row read(const QSqlQuery &cursor, int fields, int sortField);

    // Packs rows in the given order; keyField names the field of the key.
    RowPage(std::vector<Row> &&rows, int fields, int keyField);
    RowPage() = default;

    int rowCount() const { return m_rows; }
    QString text(int row, int field) const;

    // The edges of the page, for reading the pages next to it.
    const QVariant &firstSortValue() const { return m_firstSort; }
    const QVariant &lastSortValue() const { return m_lastSort; }
    QString firstKey() const { return m_rows ? text(0, m_keyField) : QString(); }
    QString lastKey() const { return m_rows ? text(m_rows - 1, m_keyField) : QString(); }

private:
    int m_rows = 0;
    int m_fields = 0;
    int m_keyField = 0;
    QByteArray m_text;
    std::vector<quint32> m_ends; // per row and field: where the value ends
    QVariant m_firstSort, m_lastSort;
};

} // namespace Vel
