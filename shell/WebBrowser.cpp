#include "WebBrowser.h"

#include <unistd.h>


WebBrowser::WebBrowser(QWidget *parent)
    : QWebEngineView(parent)
{
    connect(this, &QWebEngineView::loadStarted, this, [this] { setBusy(true); });
    connect(this, &QWebEngineView::loadFinished, this, [this] { setBusy(false); });
    connect(this, &QWebEngineView::loadProgress, this, [this](int percent) { emit progressChange(percent, 100); });
}

void WebBrowser::prepareProcess()
{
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

void WebBrowser::navigate(const QString &address)
{
    const QString typed = address.trimmed();
    // Busy from the request on: the engine reports the start a moment later.
    setBusy(true);
    load(typed.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromUserInput(typed));
}

void WebBrowser::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}
