/*
 * Reads a whole query result into memory and hands out its cells as views. load() joins the cells
 * of a row into one string and notes where each starts; text() cuts a cell out by these offsets. A
 * view holds only until the next load() or clear().
 */
#include "ListRows.h"

#include <platform/DatabaseError.h>
#include <platform/DateText.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

void appendText(QString &line, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        line += Vel::DateText::format(value.toDate());
        break;
    case QMetaType::QDateTime:
        line += Vel::DateText::format(value.toDateTime());
        break;
    default:
        line += value.toString();
    }
}

} // namespace

void ListRows::clear()
{
    m_fields.clear();
    m_numeric.clear();
    m_text = {};
    m_offsets = {};
    m_null = {};
}

void ListRows::load(QSqlQuery &cursor)
{
    clear();
    const QSqlRecord record = cursor.record();
    const int fields = record.count();
    for (int f = 0; f < fields; ++f)
        m_fields << record.fieldName(f);
    // A field counts as numeric until a non-null value of another type turns up, so one holding
    // only NULLs stays numeric.
    m_numeric.assign(fields, true);
    QString line;
    while (cursor.next()) {
        line.resize(0);
        for (int f = 0; f < fields; ++f) {
            const QVariant value = cursor.value(f);
            m_offsets.push_back(quint32(line.size()));
            // A NULL adds no text and looks like an empty string by its offsets; only this flag
            // tells them apart.
            m_null.push_back(value.isNull());
            if (value.isNull())
                continue;
            if (m_numeric[f] && !isNumber(value))
                m_numeric[f] = false;
            appendText(line, value);
        }
        // The closing offset gives the last cell its end, which makes fields + 1 offsets per row.
        m_offsets.push_back(quint32(line.size()));
        m_text.emplace_back(line.constData(), line.size());
    }
    // next() returns false at the end and on an error alike, so a broken read shows only here; the
    // rows read so far are dropped.
    if (cursor.lastError().isValid()) {
        const QSqlError error = cursor.lastError();
        clear();
        throw Vel::DatabaseError(error);
    }
}

int ListRows::fieldIndex(const QString &name) const
{
    for (int f = 0; f < m_fields.size(); ++f) {
        if (m_fields.at(f).compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return -1;
}

QStringView ListRows::text(int row, int field) const
{
    // With cells "ab" and "c" a row stores 0, 2, 3; field 1 of row 0 starts at 2 with length 1.
    const std::size_t at = std::size_t(row) * (m_fields.size() + 1) + field;
    return QStringView(m_text[row]).sliced(m_offsets[at], m_offsets[at + 1] - m_offsets[at]);
}
