#include "Docketpane.h"

#include "TKVView.h"

#include <framework/ModuleRights.h>
#include <framework/TDMObj.h>

#include <platform/Application.h>
#include <platform/MdiWorkspace.h>
#include <platform/ModuleEntries.h>

#include <QMdiSubWindow>

#include <type_traits>

static_assert(std::is_same_v<decltype(&ShowBillView), Vel::Entries::ShowList>);

void ShowBillView(QApplication *, const QString &TableName, const QString &, const QString &Caption)
{
    try {
        // The right of the list's menu command holds whoever opens it; the
        // window then keeps the connection that asked.
        auto dataModule = std::make_unique<TDMObj>(nullptr);
        if (!ModuleRights::mayOpen(*dataModule->ADOConnection, TableName))
            return;
        auto *view = new TKVView(TableName, Caption, std::move(dataModule));
        if (QMdiSubWindow *child = Vel::MdiWorkspace::addWindow(view))
            child->resize(view->size());
    } catch (const std::exception &e) {
        Vel::Application::showException(e);
    }
}
