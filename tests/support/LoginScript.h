#pragma once

#include <QString>

// Queues the answers of the login dialogs on the scripted dialog service.
class LoginScript
{
public:
    static void login(const QString &account, const QString &password);
    // An account without a password: the login, then the new password twice.
    static void firstLogin(const QString &account, const QString &newPassword);
    static void cancel();
};
