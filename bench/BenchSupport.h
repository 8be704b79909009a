#pragma once

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <type_traits>

// Helpers shared by the benchmark programs.
namespace Bench {

// The time of one run of work in milliseconds: what work returns, when it
// times the part that counts itself, or else the whole call. Work may take
// the run's number.
template<typename Work>
double timedMs(Work &work, int run)
{
    const auto call = [&] {
        if constexpr (std::is_invocable_v<Work &, int>)
            return work(run);
        else
            return work();
    };
    QElapsedTimer t;
    t.start();
    if constexpr (std::is_same_v<decltype(call()), double>) {
        return call();
    } else {
        call();
        return t.nsecsElapsed() / 1e6;
    }
}

// The median time of repeat runs of work, in milliseconds.
template<typename Work>
double medianMs(int repeat, Work work)
{
    QList<double> times;
    for (int i = 0; i < repeat; ++i)
        times << timedMs(work, i);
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
// machine. Each side may take the round's number, and may time itself as
// timedMs says.
template<typename First, typename Second>
Pair pairedMedianMs(int rounds, First first, Second second)
{
    QList<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            a << timedMs(first, i);
            b << timedMs(second, i);
        } else {
            b << timedMs(second, i);
            a << timedMs(first, i);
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
