/*
 * Disables menu commands by comparing their lower-case object names with the modules closed to a
 * user. Nothing is enabled here, so applying a second user's rights to the same menu only adds to
 * what is already disabled.
 */
#include "MenuRights.h"

#include <framework/rights/RightsGate.h>

#include <platform/windows/DialogService.h>

#include <QMenu>
#include <QMenuBar>

#include <exception>
#include <functional>

namespace {

// Commands that open no module: the password, the home-page switch, the
// window menu and the help.
const QStringList moduleFree = {
    QStringLiteral("n32"), QStringLiteral("web"), QStringLiteral("tile1"), QStringLiteral("cascade1"),
    QStringLiteral("n28"), QStringLiteral("arrangeicons1"), QStringLiteral("n24"), QStringLiteral("n25"),
};

void disableMatching(const QList<QAction *> &actions, const std::function<bool(const QString &)> &closed)
{
    for (QAction *action : actions) {
        // An entry with a submenu is only walked into, not tested itself, so it still opens when
        // all its commands are disabled.
        if (QMenu *sub = action->menu())
            disableMatching(sub->actions(), closed);
        else if (!action->isSeparator() && closed(action->objectName().toLower()))
            action->setEnabled(false);
    }
}

} // namespace

void MenuRights::apply(QMenuBar *menu, const QString &userId)
{
    QStringList modules;
    try {
        modules = RightsGate::disabledModules(*m_connection, userId);
    } catch (const std::exception &e) {
        // Rights that cannot be read close every module.
        disableMatching(menu->actions(), [](const QString &name) { return !moduleFree.contains(name); });
        Vel::DialogService::information(
            QStringLiteral("读取权限时出错，各模块按“禁用”处理：%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // The comparison is case-sensitive and the action names arrive in lower case, so the module
    // names must be lower case too.
    if (!modules.isEmpty())
        disableMatching(menu->actions(), [&modules](const QString &name) { return modules.contains(name); });
}
