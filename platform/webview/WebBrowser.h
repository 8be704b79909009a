#pragma once

#include <platform/media/WebView.h>

#include <QWebEngineView>

// The web engine's view behind Vel::WebView: it tells whether a page is
// loading and reports progress as a position out of a maximum.
class WebBrowser : public QWebEngineView, public Vel::WebView
{
    Q_OBJECT

public:
    explicit WebBrowser(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void navigate(const QString &address) override;
    void stop() override { QWebEngineView::stop(); }
    bool isBusy() const override { return m_busy; }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }

private:
    void setBusy(bool busy);

    bool m_busy = false;
};
