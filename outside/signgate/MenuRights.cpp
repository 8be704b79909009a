#include "MenuRights.h"

#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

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
    const QStringList modules = disabledModules(userId);
    if (!modules.isEmpty())
        disableMatching(menu->actions(), modules);
}

QStringList MenuRights::disabledModules(const QString &userId)
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select q.moduleid, m.b_MainTableName from b_user_qx q"
                            " left join s_module m on m.b_id=q.moduleid"
                            " where q.userid=:userid and q.qx_level=:qx_level"));
    q.paramByName(QStringLiteral("userid")).setString(userId);
    q.paramByName(QStringLiteral("qx_level")).setString(QStringLiteral("禁用"));
    q.open();
    QStringList modules;
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QString name = q.field(i).asString().trimmed().toLower();
            if (!name.isEmpty())
                modules << name;
        }
    }
    return modules;
}
