#pragma once

#include <framework/numbering/AutoIdRule.h>

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class AutoIdCounter;

namespace Vel {
class SqlConnection;
}

// Computes the next document number of one business table from its rule in
// s_AutoID: qz + zz + hz + running number + wz, the part named by DatePos
// formatted as a date. The running number follows the rule's counter, which
// saves move forward; a counter not known yet is seeded from a scan of the
// table's keys, and a counter that fell behind the table (keys written past
// it) is set right by a scan when its next number is found taken. Nothing
// is reserved. The rule this process saw last is taken as a guess, so the
// common case costs one statement.
class TGetAutoObj
{
public:
    using Clock = std::function<QDateTime()>;

    // Works on the connection of the module's current data module.
    explicit TGetAutoObj(const QString &TableName);
    // Works on connection, in whatever transaction runs on it.
    TGetAutoObj(const QString &TableName, Vel::SqlConnection *connection);

    // Fixes the moment the date parts show (the local time by default).
    void setClock(Clock clock);

    // The whole number; empty when the table has no rule or its rule is off.
    // Throws Vel::DatabaseError.
    QString BuildDocumentNo();
    // The running number of the next number, formatted by the rule.
    QString GetSerialNo();
    // The largest running number among the table's keys, 0 when none.
    qint64 GetMaxID();

    QString GetPrefix();
    QString GetInfix();
    QString GetSuffix();
    QString GetTail();
    QString GetAutoFormat();

    QString FormatDatePart(const QString &Picture, const QDateTime &Moment) const;
    QDateTime GetNowValue() const;

private:
    // The rule, read once per numbering object; an empty rule when there is none.
    const AutoIdRule &rule();
    // The counter, seeded from a scan when not known yet.
    qint64 counter();
    // The number rule gives running. The clock is read at the first date
    // part, into moment, and later calls show that same moment.
    QString numberOf(const AutoIdRule &rule, qint64 running, std::optional<QDateTime> &moment) const;
    qint64 rescan(qint64 atLeast);
    bool numberExists(const QString &number);
    AutoIdCounter &counters() const;

    QString RuleTableName;
    Vel::SqlConnection *Connection;
    Clock m_clock;
    std::optional<AutoIdRule> m_rule;
};
