#pragma once

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <type_traits>

// Helpers shared by the benchmark programs.
namespace Bench {

template<typename T>
T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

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
    return median(times);
}

// The time of one run of work, in milliseconds.
template<typename Work>
double ms(Work work)
{
    return medianMs(1, work);
}

struct Pair
{
    double first = 0;      // median of the first side's times
    double second = 0;     // median of the second side's times
    double roundRatio = 0; // median of the rounds' first / second
    double ratio() const { return roundRatio; }
};

// Medians of paired rounds: each round times first, then second (the other
// way round every other round), so both meet the same load on this shared
// machine; the ratio is the median of the rounds' own ratios. Each side may
// take the round's number, and may time itself as timedMs says.
template<typename First, typename Second>
Pair pairedMedianMs(int rounds, First first, Second second)
{
    QList<double> a, b, ratios;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            a << timedMs(first, i);
            b << timedMs(second, i);
        } else {
            b << timedMs(second, i);
            a << timedMs(first, i);
        }
        ratios << a.last() / b.last();
    }
    return {median(a), median(b), median(ratios)};
}

// Runs first and second once, first before second on even rounds and after
// it on odd ones: for rounds whose sides each time several figures.
template<typename First, typename Second>
void inTurn(int round, First first, Second second)
{
    if (round % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

// One figure's paired rounds, gathered a round at a time (see inTurn); the
// same medians as pairedMedianMs.
class Pairs
{
public:
    void add(double first, double second)
    {
        m_first << first;
        m_second << second;
        m_ratios << first / second;
    }
    Pair pair() const { return {median(m_first), median(m_second), median(m_ratios)}; }

private:
    QList<double> m_first, m_second, m_ratios;
};

// The line scripts/bench collects: "ratio <figure> <backend> <rows> <value>
// <aim> [name]".
inline QString ratioLine(const QString &figure, const QString &backend, qint64 rows, double value, double aim,
                         const QString &name = {})
{
    QString line = QStringLiteral("ratio %1 %2 %3 %4 %5")
                       .arg(figure, backend)
                       .arg(rows)
                       .arg(value, 0, 'f', 2)
                       .arg(aim, 0, 'g', 3);
    if (!name.isEmpty())
        line += u' ' + name;
    return line;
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

// The first row of a query as texts: counts and sums that show both sides of
// a pair did the same work.
inline QStringList firstRow(Vel::SqlConnection &connection, const QString &sql)
{
    Vel::SqlQuery q(&connection);
    q.setSql(sql);
    q.open();
    QStringList values;
    for (int i = 0; i < q.fieldCount(); ++i)
        values << q.field(i).asString();
    return values;
}

} // namespace Bench
