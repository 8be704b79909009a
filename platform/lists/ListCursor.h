#pragma once

#include <platform/core/PlatformExport.h>
#include <platform/values/RowPage.h>

#include <QVariantMap>

#include <memory>
#include <vector>

namespace Vel {

class ResultRows;
class RowCursor;
class SqlConnection;

// A listing's SELECT read row by row into pages, straight from the
// backend's own library: SQLite's, or libpq, whose rows the server sends
// one at a time as they are read.
class VELMORA_PLATFORM_EXPORT ListCursor
{
public:
    explicit ListCursor(SqlConnection *connection);
    ~ListCursor();
    ListCursor(const ListCursor &) = delete;
    ListCursor &operator=(const ListCursor &) = delete;

    // Runs sql, a parameter named in params taking its value and any other
    // being NULL. Throws DatabaseError.
    void open(const QString &sql, const QVariantMap &params);
    // Up to rows next rows, in pages of pageRows (at least one page, empty
    // when no row is left); sortField is the field whose value the pages
    // keep at their edges. Throws DatabaseError.
    std::vector<RowPage> readPages(int rows, int pageRows, int sortField, bool backwards);
    // Every row left, into rows (emptied first), each value as Qt's driver
    // for the backend reads it, while rows hold at most maxBytes: false
    // when they would hold more, and the read is then finished. Throws
    // DatabaseError.
    bool readRows(ResultRows &rows, qint64 maxBytes);
    // True once a read found the last row.
    bool atEnd() const { return m_atEnd; }
    // Ends the read before its last row.
    void finish();
    // The same for a read without a limit: the database stops producing
    // its rest rather than sending all of it.
    void cancel();

private:
    bool next();

    std::unique_ptr<RowCursor> m_rows;
    bool m_atEnd = true;
};

} // namespace Vel
