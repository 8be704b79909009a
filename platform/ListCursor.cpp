/*
 * Reads query rows forward through one of two backends, chosen once in the constructor:
 * SqliteCursor where it can read the connection, otherwise SqlQuery. After open(), next() steps by
 * one row and readPages() packs several into pages. m_atEnd stops both, and m_rows points to the
 * query's open cursor.
 */
#include "ListCursor.h"

#include "DatabaseError.h"
#include "SqlQuery.h"
#include "SqliteCursor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace Vel {

ListCursor::ListCursor(SqlConnection *connection)
{
    if (SqliteCursor::canRead(*connection))
        m_sqlite = std::make_unique<SqliteCursor>(connection);
    else
        m_query = std::make_unique<SqlQuery>(connection);
}

ListCursor::~ListCursor() = default;

void ListCursor::open(const QString &sql, const QVariantMap &params)
{
    m_atEnd = false;
    if (m_sqlite) {
        m_sqlite->open(sql, params);
        return;
    }
    // Dropped before the calls that may throw, so a failed open leaves no pointer to the previous
    // rows.
    m_rows = nullptr;
    if (m_query->sql() != sql)
        m_query->setSql(sql);
    m_query->bindValues(params);
    m_rows = &m_query->openCursor();
}

bool ListCursor::next()
{
    if (m_atEnd)
        return false;
    if (m_sqlite) {
        m_atEnd = !m_sqlite->next();
    } else {
        m_atEnd = !m_rows->next();
        if (m_atEnd && m_rows->lastError().isValid()) {
            // Copied first, since finish() sets m_rows to null.
            const QSqlError error = m_rows->lastError();
            finish();
            throw DatabaseError(error);
        }
        if (m_atEnd)
            finish();
    }
    return !m_atEnd;
}

std::vector<RowPage> ListCursor::readPages(int rows, int pageRows, int sortField, bool backwards)
{
    std::vector<RowPage> pages;
    std::optional<RowPage::Builder> page;
    // The count is tested before next(), so no row beyond the wanted ones is consumed.
    for (int read = 0; read < rows && next(); ++read) {
        if (!page) {
            const int fields = m_sqlite ? m_sqlite->columnCount() : m_rows->record().count();
            // With 250 rows wanted and 100 to a page, the pages expect 100, 100 and 50 rows.
            page.emplace(fields, 0, sortField, std::min(rows - read, pageRows));
        }
        if (m_sqlite)
            page->append(m_sqlite->statement());
        else
            page->append(*m_rows);
        if (page->rowCount() == pageRows) {
            pages.push_back(page->finish(backwards));
            page.reset();
        }
    }
    // Closes a part-filled page; when no row was read, the caller still gets one empty page. With
    // backwards set, each page is reversed within itself, but the pages stay in reading order.
    if (page || pages.empty())
        pages.push_back(page ? page->finish(backwards) : RowPage());
    return pages;
}

void ListCursor::finish()
{
    m_atEnd = true;
    if (m_sqlite) {
        m_sqlite->finish();
    } else if (m_rows) {
        m_rows->finish();
        m_rows = nullptr;
    }
}

} // namespace Vel
