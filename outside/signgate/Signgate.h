#pragma once

#include <QtGlobal>

class QMenuBar;
class QString;

// The login library: asks for account and password, applies the user's
// rights to the main menu and changes a password.

// The id of the user who logged in (also set in the session), or an empty
// text when the login was cancelled or failed three times.
extern "C" Q_DECL_EXPORT QString do_login();
// Disables the menu commands of the modules the user may not use.
extern "C" Q_DECL_EXPORT void do_setmainmenu(QMenuBar *menu, const QString &userId);
// Asks for the old password and the new one twice.
extern "C" Q_DECL_EXPORT void do_modpass(const QString &userId);
