#include "StorelinkConfig.h"

#include <platform/AppPaths.h>
#include <platform/IniFile.h>

QString StorelinkConfig::connectionString()
{
    const QString fromEnvironment = qEnvironmentVariable("VELMORA_DB").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    const QString configured =
        Vel::IniFile(iniFile()).readString(QStringLiteral("Storelink"), QStringLiteral("ConnectionString")).trimmed();
    if (!configured.isEmpty())
        return configured;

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
