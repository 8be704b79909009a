/*
 * Each getter builds a new IniFile through read, passing its key and the text to fall back on. No
 * value is kept here between calls, so callers that need a steady text must hold on to it.
 */
#include "AboutSettings.h"

#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>

namespace AboutSettings {

namespace {

QString read(const QString &key, const QString &defaultValue)
{
    return Vel::IniFile(Vel::AppPaths::configFile(QStringLiteral("Creditpane.ini")))
        .readString(QStringLiteral("About"), key, defaultValue);
}

} // namespace

QString rightsHolder()
{
    return read(QStringLiteral("RightsHolder"), QStringLiteral("维尔摩拉软件"));
}

QString supportMail()
{
    return read(QStringLiteral("SupportMail"), QStringLiteral("support@velmora.example"));
}

QString webAddress()
{
    return read(QStringLiteral("WebAddress"), QStringLiteral("https://www.velmora.example"));
}

} // namespace AboutSettings
