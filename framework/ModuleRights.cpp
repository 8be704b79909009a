/*
 * Answers whether a user may open a module, from the rights rows marked 禁用. disabledModules()
 * collects both names of each such module, and mayOpen() looks the requested one up in that list.
 * The rights are queried anew at each call, so a changed right is seen at the next attempt.
 */
#include "ModuleRights.h"

#include "KV_FunLib.h"

#include <platform/DialogService.h>
#include <platform/SqlQuery.h>

namespace ModuleRights {

QStringList disabledModules(Vel::SqlConnection &connection, const QString &userId)
{
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select q.moduleid, m.b_MainTableName from b_user_qx q"
                            " left join s_module m on m.b_id=q.moduleid"
                            " where q.userid=:userid and q.qx_level=:qx_level"));
    q.paramByName(QStringLiteral("userid")).setString(userId);
    q.paramByName(QStringLiteral("qx_level")).setString(QStringLiteral("禁用"));
    q.open();
    QStringList modules;
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i) {
            // Module id and table name go into one lower-case list, so either can be looked up.
            // The left join keeps a right without a row in s_module, so its id still counts.
            const QString name = q.field(i).asString().trimmed().toLower();
            if (!name.isEmpty())
                modules << name;
        }
    }
    return modules;
}

bool mayOpen(Vel::SqlConnection &connection, const QString &module, QWidget *parent)
{
    if (!disabledModules(connection, KV_FunLib::GetCurrentUserID()).contains(module.trimmed().toLower()))
        return true;
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select b_ChineseName from s_module where b_id=:module or b_MainTableName=:module"));
    q.paramByName(QStringLiteral("module")).setString(module);
    q.open();
    // This query serves only the message; without a row or a name, the text shows module as
    // passed.
    const QString name = q.eof() ? QString() : q.field(0).asString().trimmed();
    Vel::DialogService::information(
        QStringLiteral("您没有使用“%1”的权限（已禁用），请与系统管理员联系。").arg(name.isEmpty() ? module : name), parent);
    return false;
}

} // namespace ModuleRights
