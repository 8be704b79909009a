/*
 * Reads the formula groups of s_Expression and replaces a whole group at a time. The caller passes
 * back the list it got from formulas() as before, and replace() writes only if a fresh read still
 * equals it. Each method makes its own query on the shared connection, so the read inside
 * replace() belongs to the transaction begun there.
 */
#include "ExpressionStore.h"

#include <framework/rights/RightsGate.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

ExpressionStore::ExpressionStore(Vel::SqlConnection *connection)
    : m_connection(connection)
{
}

QStringList ExpressionStore::groups() const
{
    Vel::SqlQuery query(m_connection);
    query.setSql(QStringLiteral("select distinct GroupID from s_Expression order by GroupID"));
    query.open();
    QStringList groups;
    for (; !query.eof(); query.next())
        groups << query.field(0).asString();
    return groups;
}

QStringList ExpressionStore::formulas(const QString &group) const
{
    Vel::SqlQuery query(m_connection);
    query.setSql(QStringLiteral(
        "select Expression from s_Expression where GroupID = :GroupID order by EOrder"));
    query.paramByName(QStringLiteral("GroupID")).setString(group);
    query.open();
    QStringList formulas;
    for (; !query.eof(); query.next())
        formulas << query.field(0).asString();
    return formulas;
}

bool ExpressionStore::replace(const QString &group, const QStringList &before,
                              const QStringList &after)
{
    // The right is checked before the transaction begins, so a refusal leaves nothing to roll
    // back.
    RightsGate(*m_connection).require(RightsGate::formulaEditor, RightsGate::Action::Change);
    m_connection->beginTransaction();
    try {
        // The comparison covers order as well as text, so a mere reordering by someone else also
        // counts as a change.
        if (formulas(group) != before) {
            m_connection->rollback();
            return false;
        }
        Vel::SqlQuery query(m_connection);
        // All rows go before the new ones are inserted. With an empty after list the group has no
        // rows left and no longer appears in groups().
        query.setSql(QStringLiteral("delete from s_Expression where GroupID = :GroupID"));
        query.paramByName(QStringLiteral("GroupID")).setString(group);
        query.execSql();

        query.setSql(QStringLiteral("insert into s_Expression (GroupID, Expression, EOrder) "
                                    "values (:GroupID, :Expression, :EOrder)"));
        for (int i = 0; i < after.size(); ++i) {
            query.paramByName(QStringLiteral("GroupID")).setString(group);
            query.paramByName(QStringLiteral("Expression")).setString(after.at(i));
            // EOrder is what formulas() sorts by, so list index 0 is stored as 1 and the order
            // survives the next read.
            query.paramByName(QStringLiteral("EOrder")).setInteger(i + 1);
            query.execSql();
        }
        m_connection->commit();
    } catch (const Vel::DatabaseError &) {
        m_connection->rollback();
        throw;
    }
    return true;
}
