// What showing the home page costs any Qt program: a maximised web view
// loads the local page named by its second argument and, once the page has
// loaded, writes the page's title to the file named by its first and ends.
// Plain Qt WebEngine only, set up as its documentation asks.

#include "ReadyFile.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium's sandbox refuses root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const QString readyFile = app.arguments().value(1);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool ok) {
        QTimer::singleShot(0, &view, [&, ok] {
            writeReadyFile(readyFile, {{QStringLiteral("page"), ok ? view.title() : QString()}});
            view.close();
        });
    });
    view.load(QUrl::fromLocalFile(app.arguments().value(2)));
    view.showMaximized();
    return app.exec();
}
