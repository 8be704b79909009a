/*
 * Loads typed addresses in Qt's web engine and turns its load signals into busy and progress
 * callbacks for the host. Both the request and the engine's own start signal report busy, and
 * setBusy passes on only real changes.
 */
#include "WebBrowser.h"

WebBrowser::WebBrowser(QWidget *parent)
    : QWebEngineView(parent)
{
    connect(this, &QWebEngineView::loadStarted, this, [this] { setBusy(true); });
    connect(this, &QWebEngineView::loadFinished, this, [this] { setBusy(false); });
    connect(this, &QWebEngineView::loadProgress, this, [this](int percent) {
        if (progressChanged)
            progressChanged(percent, 100);
    });
}

void WebBrowser::navigate(const QString &address)
{
    const QString typed = address.trimmed();
    // Busy from the request on: the engine reports the start a moment later.
    setBusy(true);
    // fromUserInput also accepts an address without a scheme; blank input opens an empty page.
    load(typed.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromUserInput(typed));
}

void WebBrowser::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busyChanged)
        busyChanged(busy);
}

extern "C" Q_DECL_EXPORT Vel::WebView *createWebView(QWidget *parent)
{
    return new WebBrowser(parent);
}
