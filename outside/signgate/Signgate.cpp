/*
 * Carries out the login, menu and password entry points. Each opens its own LoginConnection for
 * the length of the call and lends it to the helpers, which go before it does. The session's user
 * id is cleared first and set only after an accepted login dialog.
 */
#include "Signgate.h"

#include "AccountStore.h"
#include "LoginConnection.h"
#include "LoginDialog.h"
#include "MenuRights.h"
#include "PasswordDialog.h"

#include <platform/core/Session.h>
#include <platform/windows/DialogService.h>

#include <QString>

QString do_login()
{
    // Whatever happens below, a failed login leaves nobody logged in.
    Vel::Session::instance().clear();
    LoginConnection connection;
    AccountStore store(connection.get());
    LoginDialog dialog(store);
    if (Vel::DialogService::exec(&dialog) != QDialog::Accepted)
        return {};
    Vel::Session::instance().setUserId(dialog.userId());
    return dialog.userId();
}

void do_setmainmenu(QMenuBar *menu, const QString &userId)
{
    LoginConnection connection;
    MenuRights(connection.get()).apply(menu, userId);
}

void do_modpass(const QString &userId)
{
    LoginConnection connection;
    AccountStore store(connection.get());
    const std::optional<AccountStore::Account> account = store.find(userId);
    // An id the store does not know ends the call without a dialog.
    if (!account)
        return;
    // The dialog gets the id as the store returned it, not as the caller passed it.
    PasswordDialog dialog(PasswordDialog::Mode::Change, store, account->id);
    if (Vel::DialogService::exec(&dialog) == QDialog::Accepted)
        Vel::DialogService::information(QStringLiteral("口令修改成功!"));
}
