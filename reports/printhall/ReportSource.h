#pragma once

#include <platform/lists/ResultReader.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/ResultRows.h>

#include <QPointer>

namespace Vel {
class SqlConnection;
}

// A query that a window handed to the report centre. The window goes on
// using that query for its own work (a new record, a save) or frees it
// while the report window is open, so the centre copies the statement and
// its values when they are handed over and runs that copy, read-only, at
// each refresh, its rows streamed into a compact store. Only a hand-over
// copies again: the first, and the one of a caller that prepared the same
// query anew (handOver). A caller query that holds anything but one SELECT
// is not copied.
class ReportSource
{
public:
    ReportSource(Vel::SqlQuery *caller, Vel::SqlConnection *connection);

    // Throws Vel::DatabaseError when the copied statement fails; the rows
    // are then empty.
    void refresh();
    const Vel::ResultRows &rows() const { return m_rows; }
    // Whether caller is the query this source was handed.
    bool isFrom(const Vel::SqlQuery *caller) const { return caller && m_caller == caller; }
    // Copies the caller's statement and values again.
    void handOver() { takeStatement(); }

private:
    void takeStatement();

    QPointer<Vel::SqlQuery> m_caller;
    Vel::SqlQuery m_copy;
    Vel::ResultReader m_reader;
    Vel::ResultRows m_rows;
};
