#pragma once

#include <platform/core/PlatformExport.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace Vel {

// A page of list rows held compactly: the values of every row as UTF-8 in
// one block, so a row costs little more than its text. Each row keeps where
// it starts in two bytes (for a block past 64 KiB the rows where that wraps
// around are noted, a few per page), and each value where it ends within
// its row, in one byte when every row of the page is that short.
class VELMORA_PLATFORM_EXPORT RowPage
{
public:
    // Collects rows straight into a page's block, value by value, as a
    // cursor reads them. sortField is the field whose value the page keeps
    // at its edges, -1 for none.
    class VELMORA_PLATFORM_EXPORT Builder
    {
    public:
        Builder(int fields, int keyField, int sortField, int expectedRows);

        // Adds to the text of the row's current value.
        void addText(const char *utf8, qsizetype size);
        // Ends the current value (NULL when it had no text); sortValue is
        // its value for reading on from the page's edges, needed only for
        // the sort field.
        void endValue(int field, const QVariant &sortValue = {});
        // A number as lists show it: its shortest exact form, never with an
        // exponent.
        void addNumber(qint64 number);
        void addNumber(double number);
        bool isSortField(int field) const { return field == m_sortField; }
        void endRow() { ++m_rows; }
        int rowCount() const { return m_rows; }
        // The page; reversed when the rows were read from its end backwards.
        RowPage finish(bool reversed);

    private:
        int m_fields;
        int m_keyField;
        int m_sortField;
        int m_rows = 0;
        QByteArray m_text;
        qsizetype m_used = 0;
        std::vector<quint32> m_ends;
        QVariant m_firstSort, m_lastSort;
    };

    RowPage() = default;

    int rowCount() const { return m_rows; }
    QString text(int row, int field) const;

    // The edges of the page, for reading the pages next to it.
    const QVariant &firstSortValue() const { return m_firstSort; }
    const QVariant &lastSortValue() const { return m_lastSort; }
    QString firstKey() const { return m_rows ? text(0, m_keyField) : QString(); }
    QString lastKey() const { return m_rows ? text(m_rows - 1, m_keyField) : QString(); }

private:
    // ends: where each value ends in the block, row by row.
    void setEnds(const std::vector<quint32> &ends);
    quint32 rowStart(int row) const;
    quint32 endInRow(std::size_t value) const;

    int m_rows = 0;
    int m_fields = 0;
    int m_keyField = 0;
    QByteArray m_text;
    std::vector<quint16> m_rowStarts; // modulo 64 KiB
    std::vector<int> m_wraps;         // the first row starting past each further 64 KiB
    QByteArray m_valueEnds;           // per row and field, m_endWidth bytes each
    int m_endWidth = 1;
    QVariant m_firstSort, m_lastSort;
};

} // namespace Vel
