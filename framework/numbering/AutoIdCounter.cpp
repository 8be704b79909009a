/*
 * Reads the numbering rules of s_AutoID and moves their counters up, with statements kept for one
 * connection. Each rule read goes through remember into a process-wide table, and each update that
 * changed a row goes through counterMoved, which keeps that copy in step. lastSeen answers from
 * the copy and runs no statement, so another process may have moved the counter since; ruleAndKey
 * reads the rule afresh. Statements with a business table's name in their text are built on demand
 * by statementOn, the other three in the constructor.
 */
#include "AutoIdCounter.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

namespace {

// ruleAt reads these by position, 0 to 7, and ruleAndKey finds its count right behind them at 8,
// so a column added here shifts both. Must stand before RuleAndKeySql, which is built from it.
const QString RuleColumns = QStringLiteral("qz,zz,hz,wz,AutoFormat,DatePos,used,LastNo");
// %1: the checked name of the rule's table.
const QString RuleAndKeySql = QStringLiteral("select ") + RuleColumns
    + QStringLiteral(",(select count(*) from %1 where B_ID=:B_ID) from s_AutoID where TableName=:TableName");

// By connection string and table name, for the whole process: each call
// of the numbering library comes on a connection of its own. The numbering
// runs on the main thread only, as the catalogue does.
QHash<QString, AutoIdRule> &seenRules()
{
    // Created at the first call, so it does not depend on the order in which static objects are
    // set up.
    static QHash<QString, AutoIdRule> rules;
    return rules;
}

// The rule in the current row of q, which starts with RuleColumns.
std::optional<AutoIdRule> ruleAt(const Vel::SqlQuery &q)
{
    if (q.eof())
        return std::nullopt;
    AutoIdRule rule;
    rule.qz = q.field(0).asString();
    rule.zz = q.field(1).asString();
    rule.hz = q.field(2).asString();
    rule.wz = q.field(3).asString();
    rule.autoFormat = q.field(4).asString();
    rule.datePos = q.field(5).asString();
    rule.used = q.field(6).asBool();
    // NULL stays an empty optional, distinct from 0: noteSavedKey leaves such a counter alone,
    // while raise fills it.
    if (!q.field(7).isNull())
        rule.lastNo = q.field(7).asInteger();
    return rule;
}

} // namespace

AutoIdCounter &AutoIdCounter::of(Vel::SqlConnection *connection)
{
    // The connection is the counter's QObject parent, so its list of children serves as the
    // register, and deleting the connection deletes the counter and its statements.
    if (auto *counter = connection->findChild<AutoIdCounter *>(QString(), Qt::FindDirectChildrenOnly))
        return *counter;
    return *new AutoIdCounter(connection);
}

AutoIdCounter::AutoIdCounter(Vel::SqlConnection *connection)
    : QObject(connection)
    , m_connection(connection)
    , m_read(new Vel::SqlQuery(connection, this))
    , m_raise(new Vel::SqlQuery(connection, this))
    , m_moveUp(new Vel::SqlQuery(connection, this))
{
    m_read->setSql(QStringLiteral("select ") + RuleColumns + QStringLiteral(" from s_AutoID where TableName=:TableName"));
    // The comparison in both updates keeps a counter from going down. Only this one also accepts
    // NULL and so can give a counter its first value.
    m_raise->setSql(QStringLiteral("update s_AutoID set LastNo=:LastNo where TableName=:TableName "
                                   "and (LastNo is null or LastNo<:LastNo)"));
    m_moveUp->setSql(QStringLiteral("update s_AutoID set LastNo=:LastNo where TableName=:TableName and LastNo<:LastNo"));
}

std::optional<AutoIdRule> AutoIdCounter::rule(const QString &table)
{
    Vel::SqlQuery &q = *m_read;
    q.param(0).setString(table);
    q.open();
    const std::optional<AutoIdRule> rule = ruleAt(q);
    q.close();
    remember(table, rule);
    return rule;
}

AutoIdCounter::RuleAndKey AutoIdCounter::ruleAndKey(const QString &table, const QString &key)
{
    Vel::SqlQuery &q = statementOn(m_ruleAndKeyReads, table, RuleAndKeySql);
    q.paramByName(QStringLiteral("B_ID")).setString(key);
    q.paramByName(QStringLiteral("TableName")).setString(table);
    q.open();
    // The rule and the count are copied out before the query is closed.
    const RuleAndKey read{ruleAt(q), q.field(8).asInteger() > 0};
    q.close();
    remember(table, read.rule);
    return read;
}

std::optional<AutoIdRule> AutoIdCounter::lastSeen(const QString &table) const
{
    const auto seen = seenRules().constFind(seenKey(table));
    if (seen == seenRules().cend() || !seen->used || !seen->lastNo)
        return std::nullopt;
    return *seen;
}

void AutoIdCounter::noteSavedKey(const QString &table, const QString &key)
{
    // Read from the database and not from lastSeen, whose copy may be behind.
    const std::optional<AutoIdRule> known = rule(table);
    // A key typed under another prefix or date shape only happens to have
    // digits where the rule's running number sits.
    if (!known || !known->lastNo || !known->shapes(key))
        return;
    const qint64 number = known->runningNumberOf(key);
    // With LastNo at 41, keys carrying 40 or 41 end here, and one carrying 57 goes on to the
    // update.
    if (number <= *known->lastNo)
        return;
    m_moveUp->paramByName(QStringLiteral("LastNo")).setInteger(number);
    m_moveUp->paramByName(QStringLiteral("TableName")).setString(table);
    // The update compares again in the database. If the counter has passed number since the read,
    // no row changes and the copy keeps what rule has just stored.
    if (m_moveUp->execSql() > 0)
        counterMoved(table, number);
}

void AutoIdCounter::raise(const QString &table, qint64 value)
{
    m_raise->paramByName(QStringLiteral("LastNo")).setInteger(value);
    m_raise->paramByName(QStringLiteral("TableName")).setString(table);
    // No changed row means that the counter already stood at value or above, or that the table has
    // no rule; the copy is left as it is.
    if (m_raise->execSql() > 0)
        counterMoved(table, value);
}

bool AutoIdCounter::keyExists(const QString &table, const QString &key)
{
    Vel::SqlQuery &lookup = statementOn(m_keyLookups, table, QStringLiteral("select 1 from %1 where B_ID=:B_ID"));
    lookup.param(0).setString(key);
    lookup.open();
    const bool found = !lookup.isEmpty();
    lookup.close();
    return found;
}

Vel::SqlQuery &AutoIdCounter::statementOn(QHash<QString, Vel::SqlQuery *> &kept, const QString &table,
                                          const QString &sql)
{
    // A reference to the slot in the hash, so the assignment below stores the new statement there.
    Vel::SqlQuery *&statement = kept[table];
    if (!statement) {
        // A table name cannot be a parameter and becomes part of the SQL text, hence the check. It
        // comes before the query is created: if it throws, the slot stays null and the next call
        // tries again.
        const QString checked = m_connection->checkedTable(table);
        statement = new Vel::SqlQuery(m_connection, this);
        statement->setSql(sql.arg(checked));
    }
    return *statement;
}

QString AutoIdCounter::seenKey(const QString &table) const
{
    // Lower case lets Orders and orders share one entry, and the connection string keeps equal
    // table names in different databases apart.
    return m_connection->connectionString() + u'\n' + table.toLower();
}

// A table found without a rule loses its entry, so lastSeen stops guessing from a rule that is
// gone.
void AutoIdCounter::remember(const QString &table, const std::optional<AutoIdRule> &rule)
{
    if (rule)
        seenRules().insert(seenKey(table), *rule);
    else
        seenRules().remove(seenKey(table));
}

// After a change that took: the remembered rule, if any, has the counter
// the database now holds.
void AutoIdCounter::counterMoved(const QString &table, qint64 value)
{
    // find adds nothing; the [] operator would leave an empty rule for a table that was never
    // read.
    const auto seen = seenRules().find(seenKey(table));
    if (seen != seenRules().end())
        seen->lastNo = value;
}
