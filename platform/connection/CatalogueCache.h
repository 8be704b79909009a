#pragma once

#include "CatalogueGeneration.h"
#include "SqlConnection.h"

#include <QHash>
#include <QString>

namespace Vel {

// What the catalogue or the column dictionary say of one table, kept by
// database and table for the process (each library that keeps one has its
// own): forgetting the catalogue (the database tool, the dictionary tools,
// a saved layout) empties every one. Used on the application's thread.
template<typename T>
class CatalogueCache
{
public:
    // The value kept for table on connection's database; read() gives it
    // when none is kept. What read() throws goes to the caller, and
    // nothing is kept.
    template<typename Read>
    T value(const SqlConnection &connection, const QString &table, Read read)
    {
        if (m_generation != CatalogueGeneration::current()) {
            m_values.clear();
            m_generation = CatalogueGeneration::current();
        }
        const QString key = connection.connectionString() + u'\n' + table.trimmed().toLower();
        if (const auto kept = m_values.constFind(key); kept != m_values.cend())
            return *kept;
        T value = read();
        m_values.insert(key, value);
        return value;
    }

private:
    QHash<QString, T> m_values;
    quint64 m_generation = 0;
};

} // namespace Vel
