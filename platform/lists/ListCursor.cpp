/*
 * Reads one statement's rows forward through a RowCursor chosen by the connection's dialect.
 * open() starts a read, readPages() or readRows() take rows through next(), and finish() or
 * cancel() end it. m_atEnd is true whenever there is nothing to read: before open(), after a
 * failure and after the last row.
 */
#include "ListCursor.h"

#include "SqliteCursor.h"
#include <platform/connection/PgClient.h>
#include <platform/connection/SqlConnection.h>

#include <optional>

namespace Vel {

ListCursor::ListCursor(SqlConnection *connection)
{
    if (connection->dialect() == SqlDialect::SQLite)
        m_rows = std::make_unique<SqliteCursor>(connection);
    else
        m_rows = PgClient::createCursor(connection);
}

ListCursor::~ListCursor() = default;

void ListCursor::open(const QString &sql, const QVariantMap &params)
{
    // A failed statement is over.
    m_atEnd = true;
    m_rows->open(sql, params);
    m_atEnd = false;
}

bool ListCursor::next()
{
    if (m_atEnd)
        return false;
    m_atEnd = true; // and so it stays when the read fails
    m_atEnd = !m_rows->next();
    return !m_atEnd;
}

std::vector<RowPage> ListCursor::readPages(int rows, int pageRows, int sortField, bool backwards)
{
    std::vector<RowPage> pages;
    std::optional<RowPage::Builder> page;
    // The row limit is tested before next(), so no row is fetched and lost. Asking for 500 rows in
    // pages of 200 gives 200, 200 and 100. When exactly 500 were left, atEnd() stays false until
    // another read finds nothing.
    for (int read = 0; read < rows && next(); ++read) {
        if (!page)
            page.emplace(m_rows->columnCount(), 0, sortField, std::min(rows - read, pageRows));
        m_rows->appendRow(*page);
        if (page->rowCount() == pageRows) {
            pages.push_back(page->finish(backwards));
            page.reset();
        }
    }
    if (page || pages.empty())
        pages.push_back(page ? page->finish(backwards) : RowPage());
    return pages;
}

bool ListCursor::readRows(ResultRows &rows, qint64 maxBytes)
{
    rows.clear();
    while (next()) {
        m_rows->appendRow(rows);
        // Tested after the row is added: on false, rows holds the row that went over the limit and
        // has no columns added.
        if (rows.bytes() > maxBytes) {
            finish();
            return false;
        }
    }
    // Only now: SQLite types a column it has no declaration for by the
    // first row.
    for (int f = 0; f < m_rows->columnCount(); ++f)
        rows.addColumn(m_rows->fieldName(f), m_rows->fieldType(f));
    return true;
}

void ListCursor::cancel()
{
    if (!m_atEnd)
        m_rows->cancel();
    finish();
}

void ListCursor::finish()
{
    m_atEnd = true;
    m_rows->finish();
}

} // namespace Vel
