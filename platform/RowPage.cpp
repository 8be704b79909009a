/*
 * Packs query rows into one UTF-8 block with an index of where each value ends. read() turns the
 * cursor's current row into text, with ends counted from the row's start; the constructor joins
 * the rows and shifts those ends to block positions, from which text() cuts a value out again.
 */
#include "RowPage.h"

#include "DateText.h"

#include <QSqlQuery>

namespace Vel {

namespace {

QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return DateText::format(value.toDate());
    case QMetaType::QDateTime:
        return DateText::format(value.toDateTime());
    default:
        return value.toString();
    }
}

} // namespace

RowPage::Row RowPage::read(const QSqlQuery &cursor, int fields, int sortField)
{
    Row row;
    row.ends.reserve(fields);
    for (int f = 0; f < fields; ++f) {
        const QVariant value = cursor.value(f);
        if (!value.isNull())
            row.text += textOf(value).toUtf8();
        // A null adds no text but still an end, which keeps the index at one entry per field; it
        // reads back as empty.
        row.ends.push_back(quint32(row.text.size()));
        if (f == sortField)
            row.sortValue = value;
    }
    return row;
}

RowPage::RowPage(std::vector<Row> &&rows, int fields, int keyField)
    : m_rows(int(rows.size()))
    , m_fields(fields)
    , m_keyField(keyField)
{
    qsizetype bytes = 0;
    for (const Row &row : rows)
        bytes += row.text.size();
    m_text.reserve(bytes);
    m_ends.reserve(rows.size() * fields);
    for (const Row &row : rows) {
        // Rows "ab", "c" and "d", "" have the ends 2, 3 and 1, 1; the second starts at 3, so
        // m_ends becomes 2, 3, 4, 4.
        const quint32 start = quint32(m_text.size());
        m_text += row.text;
        for (quint32 end : row.ends)
            m_ends.push_back(start + end);
    }
    if (!rows.empty()) {
        m_firstSort = rows.front().sortValue;
        m_lastSort = rows.back().sortValue;
    }
}

QString RowPage::text(int row, int field) const
{
    if (field < 0)
        return {};
    const std::size_t at = std::size_t(row) * m_fields + field;
    // A value starts where the one before it ends, across rows too. Apart from a negative field,
    // row and field must lie within the page.
    const quint32 start = at == 0 ? 0 : m_ends[at - 1];
    return QString::fromUtf8(m_text.constData() + start, m_ends[at] - start);
}

} // namespace Vel
