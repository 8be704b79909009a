#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace Vel {
class SqlConnection;
}

// The raw work a benchmark measures its feature against: one statement
// prepared once on the connection, its rows streamed forward only and every
// value read.
class RawFetch
{
public:
    RawFetch(Vel::SqlConnection &connection, const QString &sql);

    // Runs with every placeholder bound to value, if valid; the rows read.
    int run(const QVariant &value = {});
    // As run, and the size of every value's text in UTF-8.
    qint64 textBytes(const QVariant &value = {});

private:
    template<typename PerValue>
    int fetch(const QVariant &value, PerValue perValue);

    QSqlQuery m_query;
    int m_placeholders;
};
