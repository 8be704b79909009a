#include "MenuRights.h"

#include <framework/ModuleRights.h>

#include <QMenu>
#include <QMenuBar>

namespace {

void disableMatching(const QList<QAction *> &actions, const QStringList &modules)
{
    for (QAction *action : actions) {
        if (QMenu *sub = action->menu())
            disableMatching(sub->actions(), modules);
        else if (modules.contains(action->objectName().toLower()))
            action->setEnabled(false);
    }
}

} // namespace

void MenuRights::apply(QMenuBar *menu, const QString &userId)
{
    const QStringList modules = ModuleRights::disabledModules(*m_connection, userId);
    if (!modules.isEmpty())
        disableMatching(menu->actions(), modules);
}
