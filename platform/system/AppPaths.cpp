/*
 * Resolves the directories and file paths the program works with. File lookups build on the
 * directory methods, so an override of the configuration directory reaches them too. The
 * configuration and data directories are created whenever they are asked for.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Vel {

namespace {

const char configOverride[] = "VELMORA_CONFIG_DIR";

QString ensured(const QString &dir)
{
    // mkpath also succeeds when the directory already exists, so repeated calls do no harm.
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

} // namespace

QString AppPaths::programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before a QCoreApplication exists Qt cannot tell the directory, so the link to the running
    // binary is resolved and its last part cut: /opt/vel/app gives /opt/vel.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString AppPaths::configDir()
{
    const QString overridden = qEnvironmentVariable(configOverride);
    if (!overridden.isEmpty())
        return ensured(overridden);
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                   + QStringLiteral("/Velmora"));
}

QString AppPaths::dataDir()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                   + QStringLiteral("/Velmora"));
}

QString AppPaths::programFile(const QString &fileName)
{
    const QString dir = programDir();
    if (qEnvironmentVariableIsEmpty(configOverride) && QFileInfo(dir).isWritable())
        return dir + u'/' + fileName;
    return configFile(fileName);
}

QString AppPaths::configFile(const QString &fileName)
{
    return configDir() + u'/' + fileName;
}

QString AppPaths::programPath(const QString &fileName)
{
    return programDir() + u'/' + fileName;
}

} // namespace Vel
