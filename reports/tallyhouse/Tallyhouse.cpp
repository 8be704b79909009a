#include "Tallyhouse.h"

#include "Ttjviewfrm.h"

#include <platform/Application.h>
#include <platform/MdiWorkspace.h>
#include <platform/ModuleEntries.h>

#include <QMdiSubWindow>

static_assert(std::is_same_v<decltype(&ShowtjForm), Vel::Entries::ShowtjForm>);

void ShowtjForm(QApplication *, const QString &Caption, const QString &Source, QScreen *)
{
    Vel::Application::reported([&] {
        auto *view = new Ttjviewfrm(Caption, Source);
        if (QMdiSubWindow *child = Vel::MdiWorkspace::addWindow(view))
            child->resize(view->size());
    });
}
