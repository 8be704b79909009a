/*
 * Finds the largest running number in a table's b_id keys with one grouped query, and reads digit
 * by digit only the key lengths which that query leaves undecided. largest() settles a length when
 * its top text is digits for the whole run, and passes the lengths that could still beat the best
 * so far to largestByReading(). Both statements use the one query object lent by the caller, so
 * the rows of the first are read to the end before the second replaces it.
 */
#include "RunningNumberScan.h"

#include <framework/numbering/AutoIdRule.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

#include <algorithm>

namespace {

constexpr int MaxRunDigits = AutoIdRule::MaxRunDigits;

const QString Digits = QStringLiteral("('0','1','2','3','4','5','6','7','8','9')");

// Appends a 9 per digit, so 3 gives 999. Widths above MaxRunDigits are capped, since such a key
// can still hold a shorter run that counts.
qint64 largestWithDigits(int digits)
{
    qint64 value = 0;
    for (int i = 0; i < std::min(digits, MaxRunDigits); ++i)
        value = value * 10 + 9;
    return value;
}

qsizetype leadingDigits(const QString &text, qsizetype limit)
{
    qsizetype n = 0;
    while (n < limit && n < text.size() && text.at(n) >= u'0' && text.at(n) <= u'9')
        ++n;
    return n;
}

} // namespace

RunningNumberScan::RunningNumberScan(Vel::SqlQuery *query, const QString &table, int start, int tailLength)
    : m_query(query)
    , m_table(table)
    , m_start(start)
    , m_tailLength(tailLength)
{
}

qint64 RunningNumberScan::largest()
{
    m_query->setSql(QStringLiteral("select length(b_id) as keylength, max(substr(b_id, %1)) as top "
                                   "from %2 group by length(b_id)")
                        .arg(QString::number(m_start), m_table));
    m_query->open();

    struct Group
    {
        int keyLength;
        int width; // room for the run between the position and the tail
    };
    QList<Group> unclear;
    qint64 best = 0;
    for (m_query->first(); !m_query->eof(); m_query->next()) {
        const int keyLength = int(m_query->field(0).asInteger());
        // With start 9 and a tail of 2, a key of 14 characters leaves 14 - 8 - 2 = 4 places. Below
        // 1 the key has no room for a run.
        const int width = keyLength - (m_start - 1) - m_tailLength;
        if (width < 1)
            continue;
        const QString top = m_query->field(1).asString();
        if (width <= MaxRunDigits && leadingDigits(top, width) == width)
            best = std::max(best, top.left(width).toLongLong());
        else
            unclear.append({keyLength, width});
    }

    QList<int> worthReading;
    for (const Group &g : unclear) {
        if (largestWithDigits(g.width) > best)
            worthReading << g.keyLength;
    }
    if (!worthReading.isEmpty())
        best = std::max(best, largestByReading(worthReading));
    return best;
}

// Reads each key of the given lengths digit by digit from the position on.
qint64 RunningNumberScan::largestByReading(const QList<int> &keyLengths)
{
    const auto digitAt = [](int position) {
        return QStringLiteral("substr(k, %1, 1) in %2").arg(position).arg(Digits);
    };
    const auto inTail = [this](int position) {
        return QStringLiteral("length(k) - %1 < %2").arg(m_tailLength).arg(position);
    };

    // The first n whose next position holds no digit or lies in the tail is the run's length. With
    // start 3 and a tail of 1, AB12X passes n = 1 and stops at n = 2, because 5 - 1 < 5.
    QString runLength = QStringLiteral("case");
    for (int n = 1; n <= MaxRunDigits; ++n) {
        QString stop = QStringLiteral("not (%1)").arg(digitAt(m_start + n));
        if (m_tailLength > 0)
            stop += QStringLiteral(" or ") + inTail(m_start + n);
        runLength += QStringLiteral(" when %1 then %2").arg(stop).arg(n);
    }
    runLength += QStringLiteral(" else %1 end").arg(MaxRunDigits + 1);

    QStringList lengths;
    for (int length : keyLengths)
        lengths << QString::number(length);

    // A run longer than MaxRunDigits gets no value from the case, so it is never cast and max
    // ignores it.
    m_query->setSql(QStringLiteral("select max(case when n <= %1 then cast(substr(k, %2, n) as bigint) end) as maxno "
                                   "from (select k, %3 as n "
                                   "from (select b_id as k from %4 where length(b_id) in (%5)) keyset "
                                   "where %6) runs")
                        .arg(QString::number(MaxRunDigits), QString::number(m_start), runLength, m_table,
                             lengths.join(u','), digitAt(m_start)));
    m_query->open();
    return m_query->field(0).asInteger();
}
