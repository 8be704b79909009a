#pragma once

#include "SqlDialect.h"
#include <platform/core/PlatformExport.h>

#include <QMap>
#include <QString>

namespace Vel {

// The parsed form of a connection string such as
// "Provider=SQLite;Data Source=/path/demo.db" or
// "Provider=PostgreSQL;Host=db;Port=5432;Database=velmora;User ID=clerk".
// Keys match without regard to case. Passwords are refused: they belong in
// libpq's password or service file.
class VELMORA_PLATFORM_EXPORT ConnectionSettings
{
public:
    // Throws DatabaseError on an unknown provider, a malformed string or a password.
    static ConnectionSettings parse(const QString &connectionString);

    SqlDialect dialect() const { return m_dialect; }
    QString value(const QString &key) const;

    QString sqliteFile() const { return value(QStringLiteral("data source")); }
    QString host() const { return value(QStringLiteral("host")); }
    int port() const;
    QString database() const { return value(QStringLiteral("database")); }
    QString user() const { return value(QStringLiteral("user id")); }
    QString service() const { return value(QStringLiteral("service")); }

    // A description safe for messages: provider and location, nothing else.
    QString describe() const;

private:
    SqlDialect m_dialect = SqlDialect::SQLite;
    QMap<QString, QString> m_values; // lower-cased keys
};

} // namespace Vel
