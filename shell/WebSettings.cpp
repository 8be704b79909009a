/*
 * Reads and writes the home-page settings through a new file object on each call, so no state is
 * kept here between callers, and each setter flushes before it returns.
 */
#include "WebSettings.h"

#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>

namespace WebSettings {

namespace {

Vel::IniFile file()
{
    return Vel::IniFile(Vel::AppPaths::configFile(QStringLiteral("Web.ini")));
}

} // namespace

bool showWebPage()
{
    // Both "y" and "Y" switch the page on; other text, such as "1", reads as false.
    return file().readString(QStringLiteral("Setup"), QStringLiteral("Show"), QStringLiteral("y")).toUpper() == u"Y";
}

void setShowWebPage(bool show)
{
    Vel::IniFile settings = file();
    settings.writeString(QStringLiteral("Setup"), QStringLiteral("Show"), show ? QStringLiteral("y") : QStringLiteral("n"));
    settings.flush();
}

QString homePage(const QString &defaultAddress)
{
    return file().readString(QStringLiteral("HomePage"), QStringLiteral("URL"), defaultAddress);
}

void setHomePage(const QString &address)
{
    Vel::IniFile settings = file();
    settings.writeString(QStringLiteral("HomePage"), QStringLiteral("URL"), address);
    settings.flush();
}

} // namespace WebSettings
