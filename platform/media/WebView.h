#pragma once

#include <platform/core/PlatformExport.h>

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace Vel {

// A web page view. The web engine behind it is large and slow to load, so
// it lives in a library of its own that is loaded when a page is first
// asked for; a program that never shows one never loads it.
class VELMORA_PLATFORM_EXPORT WebView
{
public:
    virtual ~WebView() = default;

    // Call before the application object exists. The graphics contexts are
    // shared only for a program that shows a web page as it starts: set up
    // that way, every window of the program starts slower.
    static void prepareProcess(bool webPageAtStart);
    // A view inside parent, which owns it; null when the library cannot be
    // loaded.
    static WebView *create(QWidget *parent);

    virtual QWidget *widget() = 0;
    // Opens what a user typed: a web or file address, a bare host, or
    // nothing (an empty page).
    virtual void navigate(const QString &address) = 0;
    virtual void stop() = 0;
    virtual bool isBusy() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

    // Told when loading starts or ends, and of its progress out of a maximum.
    std::function<void(bool busy)> busyChanged;
    std::function<void(int progress, int progressMax)> progressChanged;
};

} // namespace Vel
