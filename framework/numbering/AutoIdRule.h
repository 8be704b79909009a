#pragma once

#include <QString>

#include <optional>

// One numbering rule of s_AutoID with its counter: LastNo holds the largest
// running number handed out or saved under the rule, so the next number
// costs one indexed read instead of a scan of the table. NULL means "not
// known yet": the numbering engine seeds it from a scan of the keys.
// AutoIdCounter reads and moves it.
//
// The counter only ever moves up, so the number of a deleted record is not
// offered again.
class AutoIdRule
{
public:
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
    // Whether key reads as a number of this rule: its text before the running
    // number is the rule's fixed parts, its date part shaped as the rule's
    // date picture (digits where the picture has date letters), and it ends
    // in the rule's tail. Only such a key can meet a number the rule gives.
    bool shapes(const QString &key) const;

    bool operator==(const AutoIdRule &) const = default;

    QString qz, zz, hz, wz, autoFormat, datePos;
    bool used = false;
    std::optional<qint64> lastNo;

    static constexpr int MaxRunDigits = 18;
};
