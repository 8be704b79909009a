#pragma once

#include "FieldType.h"

#include <platform/core/PlatformExport.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <vector>

namespace Vel {

// The rows of a result held compactly for reading at random: every value's
// bytes in one block as the database's library handed them over, each with
// a kind that says how it reads back. A value becomes a QVariant only when
// it is asked for, of the same type and value that Qt's driver for its
// backend would have made of it; the columns' names and types are the
// query object's too.
class VELMORA_PLATFORM_EXPORT ResultRows
{
public:
    // How a value's bytes read back.
    enum class Kind : quint8 {
        Integer,      // a qint64 as it is in memory
        Real,         // a double as it is in memory
        Text,         // UTF-8
        Blob,         // bytes
        // PostgreSQL's text forms
        BoolText,     // "t" or "f"
        Int32Text,
        Int64Text,
        RealText,     // numeric, real or double precision
        DateText,
        TimeText,
        DateTimeText,
    };

    // The type of the values of a kind.
    static QMetaType metaTypeOf(Kind kind);

    void addColumn(const QString &name, FieldType type)
    {
        m_names << name;
        m_types << type;
    }
    const QStringList &columnNames() const { return m_names; }
    const QList<FieldType> &columnTypes() const { return m_types; }
    int columnCount() const { return int(m_names.size()); }
    // Without regard to case; -1 when there is no such column.
    int columnIndex(const QString &name) const;
    int rowCount() const { return m_names.isEmpty() ? 0 : int(m_kinds.size() / std::size_t(m_names.size())); }

    // A row is added value by value, in column order; inline, as a read
    // adds every value of its result here.
    void add(Kind kind, const char *data, qsizetype size)
    {
        if (m_used + size > m_data.size())
            grow(size);
        if (size > 0)
            std::memcpy(m_data.data() + m_used, data, std::size_t(size));
        m_used += size;
        m_ends.push_back(quint32(m_used));
        m_kinds.push_back(quint8(kind));
    }
    void addInteger(qint64 number) { add(Kind::Integer, reinterpret_cast<const char *>(&number), sizeof number); }
    void addReal(double number) { add(Kind::Real, reinterpret_cast<const char *>(&number), sizeof number); }
    // A NULL of the type the kind reads as.
    void addNull(Kind kind)
    {
        m_ends.push_back(quint32(m_used));
        m_kinds.push_back(quint8(kind) | NullFlag);
    }

    QVariant value(int row, int column) const;
    // What the rows hold in memory.
    qint64 bytes() const;
    void clear();

private:
    static constexpr quint8 NullFlag = 0x80;

    // Room for size more bytes.
    void grow(qsizetype size);

    QStringList m_names;
    QList<FieldType> m_types;
    QByteArray m_data; // its first m_used bytes hold the values
    qsizetype m_used = 0;
    std::vector<quint32> m_ends; // where each value ends in m_data
    std::vector<quint8> m_kinds; // each value's Kind, with NullFlag for NULL
};

} // namespace Vel
