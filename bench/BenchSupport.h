#pragma once

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <type_traits>

// Helpers shared by the benchmark programs.
namespace Bench {

// The median time of repeat runs of work, in milliseconds; work may take
// the run's number.
template<typename Work>
double medianMs(int repeat, Work work)
{
    QList<double> times;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        if constexpr (std::is_invocable_v<Work, int>)
            work(i);
        else
            work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The time of one run of work, in milliseconds.
template<typename Work>
double ms(Work work)
{
    return medianMs(1, work);
}

inline void run(Vel::SqlConnection &connection, const QString &sql)
{
    Vel::SqlQuery q(&connection);
    q.setSql(sql);
    q.execSql();
}

} // namespace Bench
