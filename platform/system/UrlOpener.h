#pragma once

#include <platform/core/PlatformExport.h>

#include <QString>
#include <QUrl>

#include <functional>

namespace Vel {

// Hands addresses that a user typed to the desktop: only mail addresses and
// web pages (mailto, http, https); anything else never reaches the desktop.
class VELMORA_PLATFORM_EXPORT UrlOpener
{
public:
    using Opener = std::function<bool(const QUrl &url)>;

    // "mailto:" and the address, percent-encoded; an empty address opens
    // the mail program without a recipient.
    static QUrl mailUrl(const QString &address);
    // http or https as typed; a bare host or host/path gets "http://".
    // Invalid (empty) for an empty text or any other scheme.
    static QUrl webUrl(const QString &text);

    // False when nothing was opened.
    static bool openMail(const QString &address);
    static bool openWeb(const QString &text);

    // Replaces the desktop, so tests can watch the requests without opening
    // anything; an empty opener puts the desktop back.
    static void setOpener(Opener opener);

private:
    static bool open(const QUrl &url);
};

} // namespace Vel
