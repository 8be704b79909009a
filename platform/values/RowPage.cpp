/*
 * Packs a page of rows as one run of UTF-8 text with compact offsets, and gives single values back
 * as strings. The builder appends the bytes of a value, endValue closes it, and finish moves or
 * reorders the text into a page. Until then ends are counted from the start of the text; setEnds
 * then turns them into row starts and ends within the row, which rowStart and endInRow put
 * together again for text. Finishing gives the builder's buffers away or leaves them spent, so it
 * is done once.
 */
#include "RowPage.h"

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Vel {

RowPage::Builder::Builder(int fields, int keyField, int sortField, int expectedRows)
    : m_fields(fields)
    , m_keyField(keyField)
    , m_sortField(sortField)
{
    // Negative counts are taken as zero. A hundred rows of eight fields make 800 values and 12800
    // bytes of text to begin with.
    const std::size_t values = std::size_t(std::max(expectedRows, 0)) * std::size_t(std::max(fields, 0));
    m_ends.reserve(values);
    // Room for short values up front, so a page seldom grows while read;
    // the slack goes again when it is finished. Kept below the size that
    // malloc maps afresh, so pages reuse the memory of those read before.
    m_text.resize(std::min<qsizetype>(qsizetype(values) * 16, 96 * 1024));
}

void RowPage::Builder::addText(const char *utf8, qsizetype size)
{
    if (size <= 0)
        return;
    // The buffer may start out empty, where doubling gives nothing, so the size needed is the
    // lower bound.
    if (m_used + size > m_text.size())
        m_text.resize(std::max(m_used + size, m_text.size() * 2));
    std::memcpy(m_text.data() + m_used, utf8, std::size_t(size));
    m_used += size;
}

void RowPage::Builder::addNumber(qint64 number)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    addText(digits, written.ptr - digits);
}

void RowPage::Builder::addNumber(double number)
{
    // Room for the longest: the smallest double written out in full.
    char digits[400];
    // Fixed form without a precision writes the fewest digits that read back as the same double,
    // and no exponent: 0.1 stays "0.1".
    const auto written = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed);
    addText(digits, written.ptr - digits);
}

// Closes the value whose bytes were added since the last call; with none added it reads as empty
// text. The sort values of the first and last rows are kept as QVariants beside the text.
void RowPage::Builder::endValue(int field, const QVariant &sortValue)
{
    m_ends.push_back(quint32(m_used));
    if (field == m_sortField) {
        if (m_rows == 0)
            m_firstSort = sortValue;
        m_lastSort = sortValue;
    }
}

RowPage RowPage::Builder::finish(bool reversed)
{
    RowPage page;
    page.m_rows = m_rows;
    page.m_fields = m_fields;
    page.m_keyField = m_keyField;
    if (!reversed || m_fields == 0) {
        m_text.truncate(m_used);
        m_text.squeeze();
        page.m_text = std::move(m_text);
        page.setEnds(m_ends);
        page.m_firstSort = std::move(m_firstSort);
        page.m_lastSort = std::move(m_lastSort);
        return page;
    }
    // Read from the end backwards: the rows go into their listing order.
    page.m_text.reserve(m_used);
    std::vector<quint32> ends;
    ends.reserve(m_ends.size());
    // Rows change places but the fields within a row do not. Rows "a","bc" and "def","g" have ends
    // 1, 3, 6, 7; reversed, the text is "defgabc" with ends 3, 4, 5, 7.
    for (int row = m_rows - 1; row >= 0; --row) {
        const std::size_t first = std::size_t(row) * m_fields;
        const quint32 start = first == 0 ? 0 : m_ends[first - 1];
        const quint32 base = quint32(page.m_text.size());
        page.m_text.append(m_text.constData() + start, m_ends[first + m_fields - 1] - start);
        for (int f = 0; f < m_fields; ++f)
            ends.push_back(base + m_ends[first + f] - start);
    }
    page.setEnds(ends);
    // The row read last is now listed first, so the two sort values change places as well.
    page.m_firstSort = std::move(m_lastSort);
    page.m_lastSort = std::move(m_firstSort);
    return page;
}

void RowPage::setEnds(const std::vector<quint32> &ends)
{
    const auto startOf = [&](int row) { return row == 0 ? 0u : ends[std::size_t(row) * m_fields - 1]; };
    quint32 widest = 0;
    for (int row = 0; row < m_rows; ++row)
        widest = std::max(widest, ends[std::size_t(row + 1) * m_fields - 1] - startOf(row));
    // No end within a row exceeds the row's length, so the longest row sets the width for the
    // page: 300 bytes need two bytes per end.
    m_endWidth = widest <= 0xFF ? 1 : widest <= 0xFFFF ? 2 : 4;

    m_rowStarts.resize(std::size_t(m_rows));
    m_valueEnds.resize(qsizetype(ends.size()) * m_endWidth);
    char *out = m_valueEnds.data();
    quint32 high = 0;
    for (int row = 0; row < m_rows; ++row) {
        const quint32 start = startOf(row);
        m_rowStarts[std::size_t(row)] = quint16(start);
        // Only the low 16 bits of a start are stored; m_wraps notes the row at which the high part
        // rises. A start of 65600 is kept as 64 with one entry. A row after a very long one can be
        // entered several times, once for each step.
        while ((start >> 16) > high) {
            m_wraps.push_back(row);
            ++high;
        }
        for (int f = 0; f < m_fields; ++f) {
            const quint32 end = ends[std::size_t(row) * m_fields + f] - start;
            if (m_endWidth == 1)
                *out = char(end);
            else if (m_endWidth == 2)
                qToUnaligned(quint16(end), out);
            else
                qToUnaligned(end, out);
            out += m_endWidth;
        }
    }
}

quint32 RowPage::rowStart(int row) const
{
    // The entries up to and including this row give the high part. They were added in row order,
    // which the binary search relies on.
    const auto high = std::upper_bound(m_wraps.cbegin(), m_wraps.cend(), row) - m_wraps.cbegin();
    return quint32(high) << 16 | m_rowStarts[std::size_t(row)];
}

quint32 RowPage::endInRow(std::size_t value) const
{
    const char *at = m_valueEnds.constData() + value * std::size_t(m_endWidth);
    switch (m_endWidth) {
    case 1:
        // Read as unsigned, since a plain char may be signed and would turn an end of 200
        // negative.
        return quint8(*at);
    case 2:
        return qFromUnaligned<quint16>(at);
    default:
        return qFromUnaligned<quint32>(at);
    }
}

QString RowPage::text(int row, int field) const
{
    if (field < 0)
        return {};
    // The row is not checked, while a negative field gives a null string. Ends count from the
    // row's start, so field 0 begins at 0 and later fields begin at the end before them.
    const std::size_t at = std::size_t(row) * m_fields + field;
    const quint32 row0 = rowStart(row);
    const quint32 start = field == 0 ? 0 : endInRow(at - 1);
    return QString::fromUtf8(m_text.constData() + row0 + start, endInRow(at) - start);
}

} // namespace Vel
