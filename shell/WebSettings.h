#pragma once

#include <QString>

// "Web.ini" in the user's configuration directory: whether the home page
// starts on the web page ([Setup] Show) and the home-page address
// ([HomePage] URL). The menu and the home page share it.
namespace WebSettings {

// "Show" upper-cased equals "Y"; a missing key counts as "y".
bool showWebPage();
void setShowWebPage(bool show);

// The stored address, empty included; the given default when none is stored.
QString homePage(const QString &defaultAddress);
void setHomePage(const QString &address);

} // namespace WebSettings
