/*
 * Puts login answers in the dialog service's queue, so a call has to come before the dialog it
 * answers.
 */
#include "LoginScript.h"

#include <platform/windows/DialogService.h>

void LoginScript::login(const QString &account, const QString &password)
{
    Vel::DialogService::queueDialogFields(
        {{QStringLiteral("account"), account}, {QStringLiteral("password"), password}});
}

void LoginScript::firstLogin(const QString &account, const QString &newPassword)
{
    // The login answer goes in first, since the queue follows the order of the dialogs.
    login(account, QString());
    Vel::DialogService::queueDialogFields(
        {{QStringLiteral("newPassword"), newPassword}, {QStringLiteral("confirmPassword"), newPassword}});
}

void LoginScript::cancel()
{
    Vel::DialogService::queueDialogFields({}, false);
}
