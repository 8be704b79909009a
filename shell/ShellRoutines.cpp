/*
 * Finds open child windows by caption and reads single columns of a user's row in b_user.
 */
#include "ShellRoutines.h"

#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/MdiWorkspace.h>

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QString lookupUser(const QString &column, const QString &userId)
{
    Vel::SqlConnection *connection = DMObj->ADOConnection;
    // The connection is opened on first need and stays open afterwards, since it belongs to the
    // data module.
    if (!connection->isOpen())
        connection->open();
    Vel::SqlQuery q(connection);
    // A column name cannot be a bound parameter, so it is placed in the text. Callers must pass
    // fixed names only, as the two lookups below do.
    q.setSql(QStringLiteral("Select %1 from b_user where b_id=:b_id").arg(column));
    q.paramByName(QStringLiteral("b_id")).setString(userId);
    q.open();
    return q.eof() ? QString() : q.fieldByName(column).asString();
}

} // namespace

bool ShowFormIfOpen(const QString &caption)
{
    QMdiArea *area = Vel::MdiWorkspace::area();
    // Without a workspace there can be no child to activate.
    if (!area)
        return false;
    const QList<QMdiSubWindow *> children = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *child : children) {
        if (child->windowTitle() == caption) {
            Vel::MdiWorkspace::activate(child);
            return true;
        }
    }
    return false;
}

QString LookupUserName(const QString &userId)
{
    return lookupUser(QStringLiteral("b_name"), userId);
}

QString LookupUserCompany(const QString &userId)
{
    return lookupUser(QStringLiteral("b_company"), userId);
}
