#pragma once

#include <platform/SqlQuery.h>

#include <QPointer>

namespace Vel {
class SqlConnection;
}

// A query that a window handed to the report centre. The window may reuse
// that query for its saves or free it while the report window is open, so
// the centre keeps a guarded reference and works on a copy of its own: the
// copy takes the caller's statement and values again at each refresh, but
// only while the caller's query still exists and holds one SELECT, and it
// runs read-only. So a changed SELECT prints its new state, and nothing
// else the caller does ever runs here.
class ReportSource
{
public:
    ReportSource(Vel::SqlQuery *caller, Vel::SqlConnection *connection);

    // Throws Vel::DatabaseError when the copied statement fails.
    void refresh();
    Vel::SqlQuery *query() { return &m_copy; }

private:
    void takeStatement();

    QPointer<Vel::SqlQuery> m_caller;
    Vel::SqlQuery m_copy;
};
