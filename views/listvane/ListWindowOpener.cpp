#include "ListWindowOpener.h"

#include <framework/data/TDMObj.h>
#include <framework/rights/RightsGate.h>

#include <platform/windows/Application.h>
#include <platform/windows/MdiWorkspace.h>

#include <QMdiSubWindow>

namespace ListWindowOpener {

void open(const QString &tableName, const std::function<QWidget *(std::unique_ptr<TDMObj>)> &makeWindow)
{
    try {
        auto dataModule = std::make_unique<TDMObj>(nullptr);
        if (!RightsGate(*dataModule->ADOConnection).mayDo(tableName, RightsGate::Action::Open))
            return;
        QWidget *view = makeWindow(std::move(dataModule));
        if (QMdiSubWindow *child = Vel::MdiWorkspace::addWindow(view))
            child->resize(view->size());
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}

} // namespace ListWindowOpener
