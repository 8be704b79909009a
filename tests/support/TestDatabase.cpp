/*
 * Gives a test its own database and removes it afterwards. create and createEmpty both go through
 * make, which picks the backend, creates the database, builds the schema or leaves it empty, and
 * then publishes the connection string in VELMORA_DB. That variable is shared by the process, so
 * the object made last is the current one until makeCurrent is called on another.
 */
#include "TestDatabase.h"

#include <db/builder/DatabaseBuilder.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlQuery.h>

#include <QCoreApplication>
#include <QtTest>

namespace {

QString maintenanceString(const QString &database)
{
    return QStringLiteral("Provider=PostgreSQL;%1;Database=%2").arg(TestDatabase::postgresServer(), database);
}

void runOnServer(const QString &sql)
{
    Vel::SqlConnection connection;
    // Creating or dropping a database needs a session in a different one, so these statements run
    // in the server's "postgres" database.
    connection.setConnectionString(maintenanceString(QStringLiteral("postgres")));
    connection.open();
    Vel::SqlQuery q(&connection);
    q.setSql(sql);
    q.execSql();
}

} // namespace

Vel::SqlDialect TestDatabase::backend()
{
    // An unset variable, or a value other than "postgres", selects SQLite.
    return qEnvironmentVariable("VELMORA_TEST_BACKEND") == u"postgres" ? Vel::SqlDialect::PostgreSQL
                                                                        : Vel::SqlDialect::SQLite;
}

QString TestDatabase::postgresServer()
{
    return qEnvironmentVariable("VELMORA_TEST_PG");
}

QString TestDatabase::unavailableReason()
{
    return QStringLiteral("no PostgreSQL test server (VELMORA_TEST_PG is not set)");
}

std::unique_ptr<TestDatabase> TestDatabase::create(const Options &options)
{
    return make(true, options);
}

std::unique_ptr<TestDatabase> TestDatabase::createEmpty()
{
    return make(false, Options());
}

std::unique_ptr<TestDatabase> TestDatabase::make(bool build, const Options &options)
{
    std::unique_ptr<TestDatabase> db(new TestDatabase);
    db->m_dialect = backend();
    if (db->m_dialect == Vel::SqlDialect::SQLite) {
        db->m_dir = std::make_unique<QTemporaryDir>();
        db->m_connectionString =
            QStringLiteral("Provider=SQLite;Data Source=%1/test.db").arg(db->m_dir->path());
    } else {
        if (postgresServer().isEmpty()) {
            if (qEnvironmentVariableIsSet("VELMORA_TEST_REQUIRE_PG"))
                qFatal("PostgreSQL tests are required but VELMORA_TEST_PG is not set");
            // m_pgDatabase is still empty here, so destroying the half-made object drops nothing.
            return nullptr;
        }
        static int counter = 0;
        // Process id and counter keep parallel runs and repeated calls apart. An application
        // "My-Test" with process id 4711 gets vt_mytest_4711_1 first; the hyphen has to go because
        // the name is used unquoted in the SQL.
        db->m_pgDatabase = QStringLiteral("vt_%1_%2_%3")
                               .arg(QCoreApplication::applicationName().toLower().remove(u'-'))
                               .arg(QCoreApplication::applicationPid())
                               .arg(++counter);
        runOnServer(QStringLiteral("create database %1").arg(db->m_pgDatabase));
        db->m_connectionString = maintenanceString(db->m_pgDatabase);
    }

    if (build) {
        try {
            DatabaseBuilder(SchemaSource::load()).create(db->m_connectionString, {options.demo, false});
        } catch (const Vel::VelmoraError &e) {
            qFatal("building the test database failed: %s", qPrintable(e.message()));
        }
    } else if (db->m_dialect == Vel::SqlDialect::SQLite) {
        // SQLite writes its file only at the first change, so a table is created and dropped to
        // leave a real file without tables.
        Vel::SqlConnection connection;
        connection.setConnectionString(db->m_connectionString);
        connection.open(Vel::SqlConnection::OpenMode::CreateIfMissing);
        Vel::SqlQuery q(&connection);
        q.setSql(QStringLiteral("create table placeholder_removed (x integer)"));
        q.execSql();
        q.setSql(QStringLiteral("drop table placeholder_removed"));
        q.execSql();
    }
    db->makeCurrent();
    return db;
}

TestDatabase::~TestDatabase()
{
    if (!m_pgDatabase.isEmpty()) {
        try {
            // The force option ends sessions still connected, which would otherwise block the
            // drop. A failure is only a warning, since an exception must not leave a destructor.
            runOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgDatabase));
        } catch (const Vel::VelmoraError &e) {
            qWarning("dropping %s: %s", qPrintable(m_pgDatabase), qPrintable(e.message()));
        }
    }
}

void TestDatabase::makeCurrent() const
{
    qputenv("VELMORA_DB", m_connectionString.toUtf8());
}
