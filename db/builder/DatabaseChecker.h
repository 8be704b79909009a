#pragma once

#include "SchemaSource.h"

#include <QStringList>

namespace Vel {
class SqlConnection;
}

// Compares a database with the source: every table and view present, every
// column there with its type. Extra tables are allowed.
class DatabaseChecker
{
public:
    explicit DatabaseChecker(SchemaSource source) : m_source(std::move(source)) {}

    // One line per difference; empty when the database matches.
    QStringList check(Vel::SqlConnection &connection) const;

private:
    SchemaSource m_source;
};
