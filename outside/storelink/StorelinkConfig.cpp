/*
 * Takes the connection string from the first source that applies and returns it as text, without
 * opening a database.
 */
#include "StorelinkConfig.h"

#include "StorelinkFile.h"

#include <platform/system/AppPaths.h>

#include <QFileInfo>

QString StorelinkConfig::connectionString()
{
    // A variable that is unset or blank counts as not given. Its value is returned unparsed,
    // unlike one from the file.
    const QString fromEnvironment = qEnvironmentVariable("VELMORA_DB").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    // Only where nothing is configured at all does the demo database serve.
    if (QFileInfo::exists(iniFile()))
        return StorelinkFile::connectionString(iniFile());

    return QStringLiteral("Provider=SQLite;Data Source=%1").arg(demoDatabaseFile());
}

QString StorelinkConfig::demoDatabaseFile()
{
    return Vel::AppPaths::dataDir() + QStringLiteral("/velmora-demo.db");
}

QString StorelinkConfig::iniFile()
{
    return Vel::AppPaths::configFile(QStringLiteral("storelink.ini"));
}
