#pragma once

#include <QWebEngineView>

// The home page's web view: it tells whether a page is loading and reports
// progress as a position out of a maximum.
class WebBrowser : public QWebEngineView
{
    Q_OBJECT

public:
    explicit WebBrowser(QWidget *parent = nullptr);

    // Call before the application object exists. Chromium refuses to start
    // its sandbox for root, so only then does the web view run without it.
    // The web view's own pages are set to Chinese.
    static void prepareProcess();

    bool isBusy() const { return m_busy; }
    // Opens what a user typed: a web or file address, a bare host, or
    // nothing (an empty page).
    void navigate(const QString &address);

signals:
    void progressChange(int progress, int progressMax);
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);

    bool m_busy = false;
};
