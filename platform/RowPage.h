#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QVariant>

#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace Vel {

// A page of list rows held compactly: the values of every row as UTF-8 in
// one block, so a row costs little more than its text. Each row keeps where
// it starts in two bytes (for a block past 64 KiB the rows where that wraps
// around are noted, a few per page), and each value where it ends within
// its row, in one byte when every row of the page is that short.
class VELMORA_PLATFORM_EXPORT RowPage
{
public:
    // Collects the rows of a cursor straight into a page's block: dates as
    // yyyy-MM-dd, numbers in their shortest form. sortField is the field
    // whose raw value is kept at the page's edges, -1 for none.
    class VELMORA_PLATFORM_EXPORT Builder
    {
    public:
        Builder(int fields, int keyField, int sortField, int expectedRows);

        void append(const QSqlQuery &cursor);
        // The same from a SQLite statement's row: text as SQLite holds it.
        void append(sqlite3_stmt *row);
        int rowCount() const { return m_rows; }
        // The page; reversed when the rows were read from its end backwards.
        RowPage finish(bool reversed);

    private:
        void appendText(QStringView text);
        void appendUtf8(const char *text, qsizetype size);
        void endValue(int field, const QVariant &value);

        int m_fields;
        int m_keyField;
        int m_sortField;
        int m_rows = 0;
        QByteArray m_text;
        qsizetype m_used = 0;
        std::vector<quint32> m_ends;
        QVariant m_firstSort, m_lastSort;
        QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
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
