#pragma once

#include <QString>

#include <optional>

namespace Vel {
class SqlQuery;
}

// One numbering rule of s_AutoID with its counter: LastNo holds the largest
// running number handed out or saved under the rule, so the next number
// costs one indexed read instead of a scan of the table. NULL means "not
// known yet": the numbering engine seeds it from a scan of the keys.
//
// The counter only ever moves up, so the number of a deleted record is not
// offered again.
class AutoIdRule
{
public:
    // The rule of a business table (matched as the database compares text);
    // nothing when the table has none. Throws Vel::DatabaseError.
    static std::optional<AutoIdRule> read(Vel::SqlQuery &query, const QString &table);

    // Moves the counter of table's rule up to the running number that key
    // carries, when that is larger. Runs in the caller's transaction: the
    // row lock serialises concurrent saves. A rule whose counter is not
    // known yet stays so; a key without a running number changes nothing.
    static void noteSavedKey(Vel::SqlQuery &query, const QString &table, const QString &key);

    // Sets the counter to at least value (and from NULL to value).
    static void raiseCounter(Vel::SqlQuery &query, const QString &table, qint64 value);

    // 1-based position of the running number's first digit: the rule texts
    // counted as written (a date picture by its picture), then any text the
    // number picture puts first.
    int runningStart() const;
    // Characters after the running number that are never part of it.
    int tailLength() const { return int(wz.size()); }
    // The running number key carries at the rule's position: the digits from
    // there, read to their end but not into the tail; 0 when there are none
    // or too many for a 64-bit number.
    qint64 runningNumberOf(const QString &key) const;

    QString qz, zz, hz, wz, autoFormat, datePos;
    bool used = false;
    std::optional<qint64> lastNo;

    static constexpr int MaxRunDigits = 18;
};
