/*
 * Checks the user's right over a fresh data module, then passes that module to the window factory
 * and puts the view it returns into the MDI workspace.
 */
#include "ListWindowOpener.h"

#include <framework/data/TDMObj.h>

#include <platform/windows/Application.h>
#include <platform/windows/MdiWorkspace.h>

#include <QMdiSubWindow>

namespace ListWindowOpener {

void open(const QString &tableName, const MakeWindow &makeWindow)
{
    try {
        auto dataModule = std::make_unique<TDMObj>(nullptr);
        const RightsGate gate(*dataModule->ADOConnection);
        const RightsGate::Right right = gate.rightOn(tableName);
        // On a refusal dataModule is still owned here, so returning frees it.
        if (!gate.mayDo(tableName, RightsGate::Action::Open, right))
            return;
        QWidget *view = makeWindow(std::move(dataModule), right.level);
        if (QMdiSubWindow *child = Vel::MdiWorkspace::addWindow(view))
            child->resize(view->size());
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}

} // namespace ListWindowOpener
