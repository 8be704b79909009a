/*
 * Opens a statistics window as an MDI child if the user's rights allow it. The window is built
 * first because the rights check reads its connection and module.
 */
#include "Tallyhouse.h"

#include "Ttjviewfrm.h"

#include <framework/rights/RightsGate.h>

#include <platform/core/ModuleEntries.h>
#include <platform/windows/Application.h>
#include <platform/windows/MdiWorkspace.h>

#include <QMdiSubWindow>

#include <memory>

static_assert(std::is_same_v<decltype(&ShowtjForm), Vel::Entries::ShowtjForm>);

void ShowtjForm(QApplication *, const QString &Caption, const QString &Source, QScreen *)
{
    Vel::Application::reported([&] {
        // The early return below destroys the unshown window and its connection through this
        // pointer.
        auto view = std::make_unique<Ttjviewfrm>(Caption, Source);
        if (!RightsGate(view->connection()).mayDo(view->module(), RightsGate::Action::Open))
            return;
        Ttjviewfrm *shown = view.release();
        if (QMdiSubWindow *child = Vel::MdiWorkspace::addWindow(shown))
            child->resize(shown->size());
    });
}
