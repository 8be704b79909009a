#pragma once

#include "ListCursor.h"
#include <platform/connection/SqlConnection.h>
#include <platform/core/PlatformExport.h>

#include <QPointer>
#include <QTimer>

#include <chrono>

namespace Vel {

// A listing read on from one open statement: each read takes the next rows
// of it, so reading a long list to its end is one query, not one per batch.
// The connection holds it and stops it before anything else runs there;
// left unread for a while it stops too, since it keeps a query, its
// snapshot and its locks open on the server. A stopped stream is opened
// again from where its reader has got to.
class VELMORA_PLATFORM_EXPORT ListStream final : private SqlConnection::HeldRead
{
public:
    static constexpr std::chrono::milliseconds DefaultIdleLimit = std::chrono::seconds(10);

    explicit ListStream(SqlConnection *connection);
    ~ListStream();
    ListStream(const ListStream &) = delete;
    ListStream &operator=(const ListStream &) = delete;

    void setIdleLimit(std::chrono::milliseconds limit) { m_idle.setInterval(limit); }

    // Runs sql (no limit), whose first row is row firstRow of the listing.
    // Throws DatabaseError.
    void open(const QString &sql, const QVariantMap &params, int firstRow);
    // True while open with row as its next row.
    bool isAt(int row) const { return m_open && m_nextRow == row; }
    // As ListCursor::readPages; after the last row the stream is done.
    // Throws DatabaseError, and stops.
    std::vector<RowPage> read(int rows, int pageRows, int sortField);
    void stop();

private:
    void stopRead() override;

    QPointer<SqlConnection> m_connection;
    ListCursor m_cursor;
    QTimer m_idle;
    bool m_open = false;
    int m_nextRow = 0;
};

} // namespace Vel
