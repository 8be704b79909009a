#include "ReportSource.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/StoredSelect.h>

#include <QScopeGuard>

ReportSource::ReportSource(Vel::SqlQuery *caller, Vel::SqlConnection *connection)
    : m_caller(caller)
    , m_copy(connection)
    , m_cursor(connection)
{
    takeStatement();
}

void ReportSource::takeStatement()
{
    if (m_caller && m_copy.connection()
        && Vel::StoredSelect::isSingleSelect(m_caller->sql(), m_copy.connection()->dialect()))
        m_copy.assignStatement(*m_caller);
}

void ReportSource::refresh()
{
    m_rows.clear();
    if (m_copy.sql().isEmpty())
        return;
    // Rows read before a failure are no result.
    auto forget = qScopeGuard([this] { m_rows.clear(); });
    Vel::StoredSelect::read(m_copy, [this](const QString &sql, qint64 maxBytes) {
        m_cursor.open(sql, m_copy.boundValues());
        return m_cursor.readRows(m_rows, maxBytes);
    });
    forget.dismiss();
}
