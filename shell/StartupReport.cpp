#include "StartupReport.h"

#include "TMainFrm.h"

#include <platform/DialogService.h>
#include <platform/FirstPaint.h>
#include <platform/Session.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

void StartupReport::scheduleIfRequested(TMainFrm *frame)
{
    const QString fileName = qEnvironmentVariable("VELMORA_E2E_REPORT");
    if (fileName.isEmpty() || !Vel::DialogService::isScripted())
        return;
    Vel::FirstPaint::then(frame, frame, [frame, fileName] {
        write(frame, fileName);
        frame->close();
    });
}

void StartupReport::write(const TMainFrm *frame, const QString &fileName)
{
    QJsonArray menus;
    const QList<QAction *> topLevel = frame->menuBar()->actions();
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
    for (const QMdiSubWindow *child : children)
        windows.append(child->windowTitle());
    const QJsonObject report{{QStringLiteral("title"), frame->windowTitle()},
                             {QStringLiteral("visible"), frame->isVisible()},
                             {QStringLiteral("user"), Vel::Session::instance().userId()},
                             {QStringLiteral("menus"), menus},
                             {QStringLiteral("windows"), windows}};
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(report).toJson());
}
