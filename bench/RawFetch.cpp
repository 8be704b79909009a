#include "RawFetch.h"

#include <platform/SqlConnection.h>

#include <QSqlError>
#include <QSqlRecord>

RawFetch::RawFetch(Vel::SqlConnection &connection, const QString &sql)
    : m_query(connection.database())
    , m_placeholders(int(sql.count(u'?'))) // the raw statements quote no "?"
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(m_query.lastError().text()));
}

template<typename PerValue>
int RawFetch::fetch(const QVariant &value, PerValue perValue)
{
    if (value.isValid()) {
        for (int i = 0; i < m_placeholders; ++i)
            m_query.bindValue(i, value);
    }
    if (!m_query.exec())
        qFatal("raw: %s", qPrintable(m_query.lastError().text()));
    const int columns = m_query.record().count();
    int rows = 0;
    while (m_query.next()) {
        for (int i = 0; i < columns; ++i)
            perValue(m_query.value(i));
        ++rows;
    }
    m_query.finish();
    return rows;
}

int RawFetch::run(const QVariant &value)
{
    return fetch(value, [](const QVariant &) {});
}

qint64 RawFetch::textBytes(const QVariant &value)
{
    qint64 bytes = 0;
    fetch(value, [&bytes](const QVariant &v) { bytes += v.toString().toUtf8().size(); });
    return bytes;
}
