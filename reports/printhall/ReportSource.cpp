/*
 * Keeps a private copy of a caller's SELECT and reruns it into a row store; after copying, the
 * caller's query is only compared by address.
 */
#include "ReportSource.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/StoredSelect.h>

ReportSource::ReportSource(Vel::SqlQuery *caller, Vel::SqlConnection *connection)
    : m_caller(caller)
    , m_copy(connection)
    , m_reader(connection)
{
    takeStatement();
}

void ReportSource::takeStatement()
{
    // A refused hand-over leaves the earlier copy in place.
    if (m_caller && m_copy.connection()
        && Vel::StoredSelect::isSingleSelect(m_caller->sql(), m_copy.connection()->dialect()))
        m_copy.assignStatement(*m_caller);
}

void ReportSource::refresh()
{
    m_rows.clear();
    if (!m_copy.sql().isEmpty())
        m_reader.read(m_copy.sql(), m_copy.boundValues(), Vel::StoredSelect::limitsOf(m_copy), m_rows);
}
