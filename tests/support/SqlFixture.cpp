#include "SqlFixture.h"

#include "TestDatabase.h"

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

namespace {

void bindAll(Vel::SqlQuery &q, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        q.param(i).setValue(params.at(i));
}

} // namespace

SqlFixture::SqlFixture(const TestDatabase &database)
    : m_connection(std::make_unique<Vel::SqlConnection>())
{
    m_connection->setConnectionString(database.connectionString());
    m_connection->open();
}

SqlFixture::~SqlFixture() = default;

void SqlFixture::exec(const QString &sql, const QVariantList &params)
{
    Vel::SqlQuery q(m_connection.get());
    q.setSql(sql);
    bindAll(q, params);
    q.execSql();
}

QVariant SqlFixture::value(const QString &sql, const QVariantList &params)
{
    Vel::SqlQuery q(m_connection.get());
    q.setSql(sql);
    bindAll(q, params);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

int SqlFixture::otherServerConnections()
{
    return value(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()")).toInt() - 1;
}
