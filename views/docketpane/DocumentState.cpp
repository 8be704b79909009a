/*
 * Reads and changes the review state of a document in the table that s_module registers for saving
 * a list's documents. The constructor looks up that table and the module id once, and read and
 * write build their statements on the result. A write passes the rights gate first, then updates
 * the row and logs the operation in one transaction.
 */
#include "DocumentState.h"

#include <framework/rights/RightsGate.h>
#include <framework/saving/OperationLog.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

const QString DocumentState::Submitted = QStringLiteral("送审");
const QString DocumentState::Approved = QStringLiteral("审核通过");
const QString DocumentState::Archived = QStringLiteral("归档");

DocumentState::DocumentState(Vel::SqlConnection *connection, const QString &listTable)
    : m_connection(connection)
{
    Vel::SqlQuery q(connection);
    q.setSql(QStringLiteral("select b_id, b_MainSaveTableName from s_module where b_MainTableName=:b_MainTableName"));
    q.paramByName(QStringLiteral("b_MainTableName")).setString(listTable);
    q.open();
    // A missing registration and a blank table name both end as empty text, so one test covers
    // them.
    const QString saveTable = q.eof() ? QString() : q.fieldByName(QStringLiteral("b_MainSaveTableName")).asString().trimmed();
    if (saveTable.isEmpty())
        throw Vel::DatabaseError(QStringLiteral("模块登记表 s_module 中没有 %1 的保存表").arg(listTable));
    m_moduleId = q.fieldByName(QStringLiteral("b_id")).asString();
    m_saveTableName = saveTable;
    // A table name cannot be a bound parameter, so the checked form goes into the SQL text; the
    // plain one is kept for the log.
    m_saveTable = connection->checkedTable(saveTable);
}

bool DocumentState::read(const QString &id, QString *state)
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select s_state from %1 where b_id=:b_id").arg(m_saveTable));
    q.paramByName(QStringLiteral("b_id")).setString(id);
    q.open();
    if (q.eof())
        return false;
    *state = q.field(0).asString().trimmed();
    return true;
}

bool DocumentState::write(const QString &id, const QString &state, const QStringList &refused)
{
    RightsGate(*m_connection).require(m_moduleId, RightsGate::Action::Archive);
    // The refusal is part of the update, so a state someone else wrote
    // after it was read is never overwritten.
    QString sql = QStringLiteral("Update %1 set s_state=:s_state where b_id=:b_id").arg(m_saveTable);
    if (!refused.isEmpty()) {
        QStringList notRefused;
        for (int i = 0; i < refused.size(); ++i)
            notRefused << QStringLiteral("s_state<>:refused%1").arg(i);
        // Two refused states give: and (s_state is null or (s_state<>:refused0 and
        // s_state<>:refused1)). Without the null test a document that has no state yet would never
        // match, as a comparison with null is not true.
        sql += QStringLiteral(" and (s_state is null or (%1))").arg(notRefused.join(QStringLiteral(" and ")));
    }
    Vel::SqlQuery q(m_connection);
    q.setSql(sql);
    q.paramByName(QStringLiteral("s_state")).setString(state);
    q.paramByName(QStringLiteral("b_id")).setString(id);
    for (int i = 0; i < refused.size(); ++i)
        q.paramByName(QStringLiteral("refused%1").arg(i)).setString(refused.at(i));

    m_connection->beginTransaction();
    try {
        // No row matched, so nothing is logged either.
        if (q.execSql() == 0) {
            m_connection->rollback();
            return false;
        }
        // Logged before the commit, so a failing log row takes the state change back with it.
        OperationLog::write(q, {m_moduleId, state, m_saveTableName, id});
        m_connection->commit();
    } catch (...) {
        m_connection->rollback();
        throw;
    }
    return true;
}
