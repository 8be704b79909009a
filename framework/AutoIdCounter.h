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
class AutoIdCounter : public QObject
{
    Q_OBJECT

public:
    // The counter of connection, made at its first use and gone with it.
    static AutoIdCounter &of(Vel::SqlConnection *connection);

    // The rule of a business table (matched as the database compares text);
    // nothing when the table has none. Throws Vel::DatabaseError.
    std::optional<AutoIdRule> rule(const QString &table);

    // Moves the counter of table's rule up to the running number that key
    // carries, when that is larger. Runs in the caller's transaction: the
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

    Vel::SqlQuery *m_read;
    Vel::SqlQuery *m_raise;
    Vel::SqlQuery *m_moveUp;
    QHash<QString, Vel::SqlQuery *> m_keyLookups; // per table name
};
