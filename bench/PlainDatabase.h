/*
 * Splits a semicolon-separated connection string into keys and values and opens the database it
 * describes. A provider of PostgreSQL, in any case, selects QPSQL; any other or none selects
 * QSQLITE. Failure to open ends the program, so callers get an open connection.
 */
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Bench {

// The database that VELMORA_DB names, opened as any Qt program would, under
// the given connection name: the baselines' own connection.
inline QSqlDatabase openPlainDatabase(const QString &connectionName = QLatin1String(QSqlDatabase::defaultConnection))
{
    QHash<QString, QString> parts;
    const QStringList items = qEnvironmentVariable("VELMORA_DB").split(u';', Qt::SkipEmptyParts);
    // Keys lose their case, and only the first "=" divides: "Data Source=/tmp/a=b.db" gives "data
    // source" and "/tmp/a=b.db".
    for (const QString &item : items)
        parts.insert(item.section(u'=', 0, 0).trimmed().toLower(), item.section(u'=', 1).trimmed());
    QSqlDatabase db;
    if (parts.value(QStringLiteral("provider")).compare(u"PostgreSQL", Qt::CaseInsensitive) == 0) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(parts.value(QStringLiteral("host")));
        db.setPort(parts.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        db.setDatabaseName(parts.value(QStringLiteral("database")));
        db.setUserName(parts.value(QStringLiteral("user id")));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(parts.value(QStringLiteral("data source")));
    }
    if (!db.open())
        qFatal("cannot open the database");
    return db;
}

} // namespace Bench
