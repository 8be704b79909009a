#include "WebView.h"

#include <platform/system/LibraryLoader.h>

#include <QCoreApplication>

#include <unistd.h>

namespace Vel {

void WebView::prepareProcess(bool webPageAtStart)
{
    // The web engine, loaded after the application object exists, shares
    // its graphics contexts only when told so before. A page opened later
    // without it still shows, drawn without the shared context.
    if (webPageAtStart)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to start its sandbox for root, so only then does the
    // web view run without it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web view's own pages (a page that cannot be reached) speak the
    // program's language, whatever the desktop's.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--lang=")) {
        flags += flags.isEmpty() ? "--lang=zh-CN" : " --lang=zh-CN";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

WebView *WebView::create(QWidget *parent)
{
    return LibraryLoader::createResident<WebView, QWidget>(QStringLiteral("VelmoraWebView"), "createWebView", parent);
}

} // namespace Vel
