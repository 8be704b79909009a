#pragma once

#include <QList>
#include <QString>

namespace Vel {
class SqlQuery;
}

// Finds the largest running number among the keys of a table: the digits
// from a position on, read to their end but not into a tail of fixed length;
// keys without a digit there are skipped, and so are runs too long for a
// 64-bit number.
//
// The database does the heavy work in two statements of the common SQL
// subset. The first returns, per key length, the largest text from the
// position on; when that text is all digits it is also the largest number of
// its length, since digits sort in their numeric order in every collation
// and a run cut short by another character can only beat a full one by
// sorting above it. Only the lengths whose largest text is not all digits,
// and which could still hold a larger number, are read digit by digit.
class RunningNumberScan
{
public:
    // table must come from SqlConnection::checkedTable; start counts from 1.
    RunningNumberScan(Vel::SqlQuery *query, const QString &table, int start, int tailLength);

    // 0 when no key has a running number. Throws Vel::DatabaseError.
    qint64 largest();

private:
    qint64 largestByReading(const QList<int> &keyLengths);

    Vel::SqlQuery *m_query;
    QString m_table;
    int m_start;
    int m_tailLength;
};
