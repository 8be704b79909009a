/*
 * Keeps one unlimited statement open between reads and counts the row it has reached. The last
 * row, an error, the idle timer, the connection and the destructor all end it through stop().
 */
#include "ListStream.h"

#include <platform/core/DatabaseError.h>

namespace Vel {

ListStream::ListStream(SqlConnection *connection)
    : m_connection(connection)
    , m_cursor(connection)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(DefaultIdleLimit);
    m_idle.callOnTimeout([this] { stop(); });
}

ListStream::~ListStream()
{
    stop();
}

void ListStream::open(const QString &sql, const QVariantMap &params, int firstRow)
{
    stop();
    m_cursor.open(sql, params);
    // Set once the cursor has opened, so a statement that throws leaves the stream closed.
    m_open = true;
    m_nextRow = firstRow;
    m_connection->holdRead(this);
    m_idle.start();
}

std::vector<RowPage> ListStream::read(int rows, int pageRows, int sortField)
{
    std::vector<RowPage> pages;
    try {
        pages = m_cursor.readPages(rows, pageRows, sortField, false);
    } catch (const DatabaseError &) {
        stop();
        throw;
    }
    for (const RowPage &page : pages)
        m_nextRow += page.rowCount();
    if (m_cursor.atEnd())
        stop();
    else
        m_idle.start();
    return pages;
}

void ListStream::stop()
{
    // Cleared before anything else, so a second call, also one arriving through stopRead(), does
    // nothing.
    if (!std::exchange(m_open, false))
        return;
    m_idle.stop();
    if (m_connection)
        m_connection->letGo(this);
    m_cursor.cancel();
}

void ListStream::stopRead()
{
    stop();
}

} // namespace Vel
