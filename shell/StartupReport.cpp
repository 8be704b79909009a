/*
 * Takes a JSON snapshot of the main window during a scripted run and then closes the program's
 * window. The environment decides whether this happens and which event sets it off, the first
 * paint or the loaded home page. Both routes end in the same closure, which writes the file,
 * completes the start and closes the frame, in that order.
 */
#include "StartupReport.h"

#include "TMainFrm.h"
#include "TPictureFrm.h"

#include <platform/core/Session.h>
#include <platform/media/WebView.h>
#include <platform/windows/DialogService.h>
#include <platform/windows/FirstPaint.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

void StartupReport::scheduleIfRequested(TMainFrm *frame, TPictureFrm *homePage)
{
    const QString fileName = qEnvironmentVariable("VELMORA_E2E_REPORT");
    // The variable alone is not enough: without a script, the exit question raised by close would
    // wait for a person to answer.
    if (fileName.isEmpty() || !Vel::DialogService::isScripted())
        return;
    // The closure runs after this function has returned, so it holds its own copies of the pointer
    // and the file name.
    const auto report = [frame, fileName] {
        write(frame, fileName);
        // The start's own work ends before the program does.
        frame->completeStart();
        frame->close();
    };
    // Waiting makes sense only in web mode. While the command list is showing no page need ever
    // load, so the run falls through to the first paint.
    if (qEnvironmentVariable("VELMORA_E2E_READY") == u"homepage" && homePage->showsWebPage()) {
        // The signal comes from inside the web view's busy callback; the zero timer lets that
        // callback return before the window is closed. The single-shot connection keeps a later
        // page load from reporting again.
        QObject::connect(homePage, &TPictureFrm::webPageLoaded, frame,
                         [report] { QTimer::singleShot(0, report); }, Qt::SingleShotConnection);
        return;
    }
    Vel::FirstPaint::then(frame, frame, report);
}

void StartupReport::write(const TMainFrm *frame, const QString &fileName)
{
    QJsonArray menus;
    const QList<QAction *> topLevel = frame->menuBar()->actions();
    // Each top-level entry must have a submenu, because its actions are read directly.
    for (const QAction *top : topLevel) {
        QJsonArray items;
        const QList<QAction *> subItems = top->menu()->actions();
        for (const QAction *item : subItems) {
            if (!item->isSeparator())
                items.append(QJsonObject{{QStringLiteral("name"), item->objectName()}, {QStringLiteral("caption"), item->text()},
                                         {QStringLiteral("enabled"), item->isEnabled()}});
        }
        menus.append(QJsonObject{{QStringLiteral("name"), top->menu()->objectName()}, {QStringLiteral("caption"), top->text()},
                                 {QStringLiteral("items"), items}});
    }
    QJsonArray windows;
    const QList<QMdiSubWindow *> children = frame->mdiArea()->subWindowList();
    QString pageTitle; // of the home page's web page, once it has one
    for (const QMdiSubWindow *child : children) {
        windows.append(child->windowTitle());
        if (const auto *page = qobject_cast<const TPictureFrm *>(child->widget()); page && page->webPage())
            pageTitle = page->webPage()->title();
    }
    const QJsonObject report{{QStringLiteral("title"), frame->windowTitle()},
                             {QStringLiteral("visible"), frame->isVisible()},
                             {QStringLiteral("user"), Vel::Session::instance().userId()},
                             {QStringLiteral("menus"), menus},
                             {QStringLiteral("windows"), windows},
                             {QStringLiteral("page"), pageTitle},
                             {QStringLiteral("sharedContexts"),
                              QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)}};
    QFile file(fileName);
    // If the file cannot be opened nothing is written, but the caller still closes the window.
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(report).toJson());
}
