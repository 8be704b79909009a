/*
 * Keeps the numbering counters of one connection through statements that are set up once and
 * reused. of() finds or creates the object as a child of the connection, rule() reads a rule with
 * its counter, and noteSavedKey() builds on it to advance the counter after a save. raise() may
 * also fill a NULL counter, which noteSavedKey() leaves alone. keyExists() adds one cached query
 * for each table name asked about.
 */
#include "AutoIdCounter.h"

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

AutoIdCounter &AutoIdCounter::of(Vel::SqlConnection *connection)
{
    if (auto *counter = connection->findChild<AutoIdCounter *>(QString(), Qt::FindDirectChildrenOnly))
        return *counter;
    return *new AutoIdCounter(connection);
}

AutoIdCounter::AutoIdCounter(Vel::SqlConnection *connection)
    : QObject(connection)
    , m_read(new Vel::SqlQuery(connection, this))
    , m_raise(new Vel::SqlQuery(connection, this))
    , m_moveUp(new Vel::SqlQuery(connection, this))
{
    m_read->setSql(QStringLiteral("select qz,zz,hz,wz,AutoFormat,DatePos,used,LastNo from s_AutoID "
                                  "where TableName=:TableName"));
    m_raise->setSql(QStringLiteral("update s_AutoID set LastNo=:LastNo where TableName=:TableName "
                                   "and (LastNo is null or LastNo<:LastNo)"));
    m_moveUp->setSql(QStringLiteral("update s_AutoID set LastNo=:LastNo where TableName=:TableName and LastNo<:LastNo"));
}

std::optional<AutoIdRule> AutoIdCounter::rule(const QString &table)
{
    Vel::SqlQuery &q = *m_read;
    q.param(0).setString(table);
    q.open();
    if (q.eof())
        return std::nullopt;
    AutoIdRule rule;
    // Field indexes follow the column order of the select in the constructor; change both
    // together.
    rule.qz = q.field(0).asString();
    rule.zz = q.field(1).asString();
    rule.hz = q.field(2).asString();
    rule.wz = q.field(3).asString();
    rule.autoFormat = q.field(4).asString();
    rule.datePos = q.field(5).asString();
    rule.used = q.field(6).asBool();
    if (!q.field(7).isNull())
        rule.lastNo = q.field(7).asInteger();
    q.close();
    return rule;
}

void AutoIdCounter::noteSavedKey(const QString &table, const QString &key)
{
    const std::optional<AutoIdRule> known = rule(table);
    if (!known || !known->lastNo)
        return;
    const qint64 number = known->runningNumberOf(key);
    // With LastNo 41, a key numbered 42 goes on to the update and one numbered 40 stops here
    // without a write. The update tests LastNo again, because another connection may have moved it
    // since the read.
    if (number <= *known->lastNo)
        return;
    m_moveUp->paramByName(QStringLiteral("LastNo")).setInteger(number);
    m_moveUp->paramByName(QStringLiteral("TableName")).setString(table);
    m_moveUp->execSql();
}

void AutoIdCounter::raise(const QString &table, qint64 value)
{
    m_raise->paramByName(QStringLiteral("LastNo")).setInteger(value);
    m_raise->paramByName(QStringLiteral("TableName")).setString(table);
    m_raise->execSql();
}

bool AutoIdCounter::keyExists(const QString &table, const QString &key)
{
    Vel::SqlQuery *&lookup = m_keyLookups[table];
    if (!lookup) {
        auto *connection = qobject_cast<Vel::SqlConnection *>(parent());
        // A table name cannot be a bound parameter, so it is checked before it goes into the text.
        // If the check throws, the slot stays null and the next call tries again.
        const QString checked = connection->checkedTable(table);
        lookup = new Vel::SqlQuery(connection, this);
        lookup->setSql(QStringLiteral("select 1 from %1 where B_ID=:B_ID").arg(checked));
    }
    lookup->param(0).setString(key);
    lookup->open();
    const bool found = !lookup->isEmpty();
    lookup->close();
    return found;
}
