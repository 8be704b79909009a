#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QVariant>

#include <vector>

class QSqlQuery;

namespace Vel {

// A page of list rows held compactly: the values of every row as UTF-8 in
// one block with one end offset per value, so a row costs little more than
// its text. An offset is kept in two bytes; for a block past 64 KiB the
// values where the offsets wrap around are noted, a few per page.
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
        // The page; reversed when the rows were read from its end backwards.
        RowPage finish(bool reversed);

    private:
        void appendText(QStringView text);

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
    void setEnds(const std::vector<quint32> &ends);
    quint32 end(std::size_t value) const;

    int m_rows = 0;
    int m_fields = 0;
    int m_keyField = 0;
    QByteArray m_text;
    std::vector<quint16> m_ends;  // per row and field: where the value ends, modulo 64 KiB
    std::vector<quint32> m_wraps; // the first value ending past each further 64 KiB
    QVariant m_firstSort, m_lastSort;
};

} // namespace Vel
