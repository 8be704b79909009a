#pragma once

#include "SchemaSource.h"

#include <QString>

namespace Vel {
class SqlConnection;
}

// Creates the delivered database from its source: tables, views, indexes,
// system rows, optionally the demo data, and the first administrator "admin"
// without a password (who sets one at the first login).
class DatabaseBuilder
{
public:
    struct Options
    {
        bool demo = false;
        bool replace = false; // drop what the source defines before creating
    };

    explicit DatabaseBuilder(SchemaSource source);

    // Creates into the database the connection string names. A SQLite file is
    // created; a PostgreSQL database must exist. Refuses a database that
    // already holds tables unless replace is set. Throws Vel::VelmoraError;
    // on failure nothing is left half-built.
    void create(const QString &connectionString, const Options &options);
    // The same on an open connection.
    void create(Vel::SqlConnection &connection, const Options &options);

private:
    void loadRows(Vel::SqlConnection &connection, const SchemaSource::RowFile &file);
    void createAdministrator(Vel::SqlConnection &connection);

    SchemaSource m_source;
};
