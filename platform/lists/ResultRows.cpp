/*
 * Holds a query result as pages of text and makes a typed value of a cell only when asked. read
 * passes this object to StoredSelect as its reader; run then fills the pages, names and types from
 * the cursor. Rows are found by division, so each page but the last must hold exactly PageRows
 * rows.
 */
#include "ResultRows.h"

#include "ListCursor.h"
#include <platform/core/DatabaseError.h>
#include <platform/sql/StoredSelect.h>

#include <platform/values/DateText.h>

namespace Vel {

namespace {

constexpr int PageRows = 500;
// Pages taken from the cursor at a time.
constexpr int ReadRows = PageRows * 64;

} // namespace

ResultRows::ResultRows(SqlConnection *connection)
    : m_connection(connection)
    , m_cursor(std::make_unique<ListCursor>(connection))
{
}

ResultRows::~ResultRows() = default;

void ResultRows::read(const QString &sql, const QVariantMap &params)
{
    clear();
    if (!m_connection)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    m_params = params;
    try {
        StoredSelect::read(*m_connection, sql, StoredSelect::Limits(), *this);
    } catch (...) {
        clear();
        throw;
    }
    // Set only after a read that did not throw, so a result without rows is active too.
    m_active = true;
}

bool ResultRows::run(const QString &statement, qint64 maxBytes)
{
    // Drops the rows of an earlier run; clear leaves m_params alone, which open needs next.
    clear();
    m_cursor->open(statement, m_params);
    qint64 held = 0;
    while (!m_cursor->atEnd()) {
        for (RowPage &page : m_cursor->readPages(ReadRows, PageRows, -1, false)) {
            if (page.rowCount() == 0)
                continue;
            held += page.heldBytes();
            // Tested before the page is kept: a result over the limit ends the cursor and leaves
            // no partial rows.
            if (held > maxBytes) {
                m_cursor->finish();
                clear();
                return false;
            }
            m_rows += page.rowCount();
            m_pages.push_back(std::move(page));
        }
    }
    for (int f = 0; f < m_cursor->columnCount(); ++f) {
        m_names << m_cursor->fieldName(f);
        m_types << m_cursor->fieldType(f);
    }
    return true;
}

void ResultRows::clear()
{
    m_active = false;
    m_rows = 0;
    m_pages.clear();
    m_names.clear();
    m_types.clear();
}

int ResultRows::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ResultRows::text(int row, int field) const
{
    // With 500 rows a page, row 1203 is row 203 of page 2.
    return m_pages.at(std::size_t(row / PageRows)).text(row % PageRows, field);
}

QVariant ResultRows::value(int row, int field) const
{
    const QString shown = text(row, field);
    // A page keeps NULL and an empty text alike: both read as NULL, which
    // leaves a date picker as it was.
    if (shown.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    bool ok = false;
    switch (m_types.at(field)) {
    case FieldType::Integer:
        // A whole number beyond qint64, such as 9223372036854775808, fails here and is read as a
        // double, which may lose digits.
        if (const qint64 number = shown.toLongLong(&ok); ok)
            return number;
        [[fallthrough]];
    case FieldType::Float:
    case FieldType::BCD:
        if (const double number = shown.toDouble(&ok); ok)
            return number;
        break;
    case FieldType::Date:
        if (const QDateTime moment = DateText::parseDateTime(shown); moment.isValid())
            return moment.date();
        break;
    case FieldType::DateTime:
        if (const QDateTime moment = DateText::parseDateTime(shown); moment.isValid())
            return moment;
        break;
    default:
        break;
    }
    // Text that does not parse as its field's type comes back as text, so callers cannot rely on
    // the type alone.
    return shown;
}

} // namespace Vel
