// framework/numbering: numbering rules, their counters and number pictures.
#pragma once

#include "AutoIdRule.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace Vel {
class SqlConnection;
class SqlQuery;
} // namespace Vel

// The numbering rules and counters of s_AutoID as one connection reads and
// moves them. Every number and every numbered save runs these few lookups;
// on the data module's shared queries, which carry other statements between
// them, each would be prepared anew (three round trips on PostgreSQL), so
// they keep statements of their own, prepared once per connection.
//
// The process also remembers, per database and table, the rule as it last
// read or moved it: the next number is most likely built from it, so a
// caller can guess that number and have ruleAndKey confirm the guess in the
// same statement that reads the rule.
class AutoIdCounter : public QObject
{
    Q_OBJECT

public:
    struct RuleAndKey
    {
        std::optional<AutoIdRule> rule;
        bool keyExists = false;
    };

    // The counter of connection, made at its first use and gone with it.
    static AutoIdCounter &of(Vel::SqlConnection *connection);

    // The rule of a business table (matched as the database compares text);
    // nothing when the table has none. Throws Vel::DatabaseError.
    std::optional<AutoIdRule> rule(const QString &table);
    // rule(table) and keyExists(table, key) in one statement; without a
    // rule, keyExists says nothing.
    RuleAndKey ruleAndKey(const QString &table, const QString &key);
    // The rule of table as this process last saw it in this connection's
    // database, when it is in use and its counter known; only ever a guess.
    std::optional<AutoIdRule> lastSeen(const QString &table) const;

    // Moves the counter of table's rule up to the running number that key
    // carries, when that is larger and key is shaped as the rule's numbers. Runs in the caller's transaction: the
    // row lock serialises concurrent saves. A rule whose counter is not
    // known yet stays so; a key without a running number changes nothing.
    void noteSavedKey(const QString &table, const QString &key);

    // Sets the counter to at least value (and from NULL to value).
    void raise(const QString &table, qint64 value);

    // Whether a key is stored in table, a rule's table name (checked
    // against the catalogue once). Throws Vel::DatabaseError.
    bool keyExists(const QString &table, const QString &key);

private:
    explicit AutoIdCounter(Vel::SqlConnection *connection);

    // The statement of sql for table, prepared at its first use; sql takes
    // the checked table name as %1.
    Vel::SqlQuery &statementOn(QHash<QString, Vel::SqlQuery *> &kept, const QString &table, const QString &sql);
    QString seenKey(const QString &table) const;
    void remember(const QString &table, const std::optional<AutoIdRule> &rule);
    void counterMoved(const QString &table, qint64 value);

    Vel::SqlConnection *m_connection;
    Vel::SqlQuery *m_read;
    Vel::SqlQuery *m_raise;
    Vel::SqlQuery *m_moveUp;
    QHash<QString, Vel::SqlQuery *> m_keyLookups;    // per table name
    QHash<QString, Vel::SqlQuery *> m_ruleAndKeyReads; // per table name
};
