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

struct Pair
{
    double first = 0;
    double second = 0;
    double ratio() const { return first / second; }
};

// Medians of paired rounds: each round times first, then second (the other
// way round every other round), so both meet the same load on this shared
// machine. Each side may take the round's number.
template<typename First, typename Second>
Pair pairedMedianMs(int rounds, First first, Second second)
{
    QList<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        const auto timed = [i](auto &work) {
            QElapsedTimer t;
            t.start();
            if constexpr (std::is_invocable_v<decltype(work), int>)
                work(i);
            else
                work();
            return t.nsecsElapsed() / 1e6;
        };
        if (i % 2 == 0) {
            a << timed(first);
            b << timed(second);
        } else {
            b << timed(second);
            a << timed(first);
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a.at(a.size() / 2), b.at(b.size() / 2)};
}

inline void run(Vel::SqlConnection &connection, const QString &sql)
{
    Vel::SqlQuery q(&connection);
    q.setSql(sql);
    q.execSql();
}

} // namespace Bench
