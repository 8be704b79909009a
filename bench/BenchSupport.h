#pragma once

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStringList>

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

// The backends a benchmark measures: SQLite always, PostgreSQL when
// VELMORA_TEST_PG names a server.
inline QStringList backends()
{
    QStringList names{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("VELMORA_TEST_PG"))
        names << QStringLiteral("postgres");
    return names;
}

// Runs this program again with the arguments and waits for it; its output
// goes straight through. A run in a process of its own leaves no caches or
// heap behind to colour the next.
inline void runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
}

inline void run(Vel::SqlConnection &connection, const QString &sql)
{
    Vel::SqlQuery q(&connection);
    q.setSql(sql);
    q.execSql();
}

} // namespace Bench
