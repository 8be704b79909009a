/*
 * Reads single values back out of one block of bytes, in which the values of a result lie end to
 * end, row after row. A value's place in the flat lists of ends and kinds is row times column
 * count plus column; the end before it is its start, and its kind picks the conversion. The
 * columns must therefore be added before the first value and stay unchanged until clear.
 * Conversion happens on each call and nothing is cached.
 */
#include "ResultRows.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <limits>

namespace Vel {

QMetaType ResultRows::metaTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
    case Kind::Int64Text:
        return QMetaType::fromType<qlonglong>();
    case Kind::Real:
    case Kind::RealText:
        return QMetaType::fromType<double>();
    case Kind::Text:
        return QMetaType::fromType<QString>();
    case Kind::Blob:
        return QMetaType::fromType<QByteArray>();
    case Kind::BoolText:
        return QMetaType::fromType<bool>();
    case Kind::Int32Text:
        return QMetaType::fromType<int>();
    case Kind::DateText:
        return QMetaType::fromType<QDate>();
    case Kind::TimeText:
        return QMetaType::fromType<QTime>();
    case Kind::DateTimeText:
        return QMetaType::fromType<QDateTime>();
    }
    return {};
}

namespace {

// PostgreSQL's words for the doubles that have no digits.
QVariant realFromText(const char *text, qsizetype size)
{
    double number = 0;
    const char *end = text + size;
    if (std::from_chars(text, end, number).ptr == end)
        return number;
    const QByteArrayView word(text, size);
    if (word.compare("NaN", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (word.compare("Infinity", Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::infinity();
    if (word.compare("-Infinity", Qt::CaseInsensitive) == 0)
        return -std::numeric_limits<double>::infinity();
    return {};
}

QVariant dateTimeFromText(const char *text, qsizetype size)
{
    QString value = QString::fromLatin1(text, size);
    // Shorter text cannot hold a date, and the test also keeps the look at the third character
    // from the end within the text.
    if (value.size() < 10)
        return QDateTime();
    // An offset of whole hours, as the server writes it ("+08"), in the
    // form ISO dates know.
    const QChar sign = value.at(value.size() - 3);
    // "2024-05-01 10:20:30+08" has its sign third from the end and gets ":00" added; an offset
    // like "+05:30" has a colon there and stays as it is.
    if (sign == u'-' || sign == u'+')
        value += QLatin1String(":00");
    return QDateTime::fromString(value, Qt::ISODate).toLocalTime();
}

template<typename Number>
Number integerFromText(const char *text, qsizetype size)
{
    // from_chars leaves the number alone when it finds no digits, so such text reads as 0. It
    // takes an explicit end, as the stored values have no terminator.
    Number number = 0;
    std::from_chars(text, text + size, number);
    return number;
}

template<typename Number>
Number fromMemory(const char *at)
{
    // Copied rather than read through a cast pointer: the value may follow text of any length, so
    // its address need not be aligned.
    Number number;
    std::memcpy(&number, at, sizeof number);
    return number;
}

} // namespace

void ResultRows::grow(qsizetype size)
{
    // Doubling keeps the number of reallocations small over a long read, while a value larger than
    // that gets just what it needs: with 4000 of 4096 bytes used, 200 more lead to 8192.
    m_data.resize(std::max(m_used + size, std::max<qsizetype>(m_data.size() * 2, 4096)));
}

int ResultRows::columnIndex(const QString &name) const
{
    // When names repeat, as a join can produce, the first column wins.
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ResultRows::value(int row, int column) const
{
    // With three columns, row 2, column 1 is value 7 and starts where value 6 ends. Neither index
    // is checked, so the caller must keep both in range.
    const std::size_t at = std::size_t(row) * std::size_t(m_names.size()) + std::size_t(column);
    const quint32 start = at == 0 ? 0 : m_ends[at - 1];
    const char *data = m_data.constData() + start;
    const qsizetype size = m_ends[at] - start;
    const Kind kind = Kind(m_kinds[at] & ~NullFlag);
    // A NULL has no bytes but does have an end equal to the one before it, so the next value's
    // start stays right. It comes back as a null QVariant that still carries its type.
    if (m_kinds[at] & NullFlag)
        return QVariant(metaTypeOf(kind));
    switch (kind) {
    case Kind::Integer:
        return fromMemory<qint64>(data);
    case Kind::Real:
        return fromMemory<double>(data);
    case Kind::Text:
        return QString::fromUtf8(data, size);
    case Kind::Blob:
        return QByteArray(data, size);
    case Kind::BoolText:
        return size > 0 && data[0] == 't';
    case Kind::Int32Text:
        return integerFromText<int>(data, size);
    case Kind::Int64Text:
        // Qt's driver reads one without a sign as unsigned.
        if (size > 0 && data[0] == '-')
            return integerFromText<qlonglong>(data, size);
        return integerFromText<qulonglong>(data, size);
    case Kind::RealText:
        return realFromText(data, size);
    case Kind::DateText:
        return QDate::fromString(QString::fromLatin1(data, size), Qt::ISODate);
    case Kind::TimeText:
        return QTime::fromString(QString::fromLatin1(data, size), Qt::ISODate);
    case Kind::DateTimeText:
        return dateTimeFromText(data, size);
    }
    return {};
}

qint64 ResultRows::bytes() const
{
    // Counts the bytes in use and five per value for its end and kind, not the spare room kept in
    // the buffers.
    return m_used + qint64(m_ends.size()) * qint64(sizeof(quint32) + sizeof(quint8));
}

void ResultRows::clear()
{
    // The memory stays for the next read, which is mostly of the same size.
    m_names.clear();
    m_types.clear();
    m_used = 0;
    m_ends.clear();
    m_kinds.clear();
}

} // namespace Vel
