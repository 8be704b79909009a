#include "LoginDialog.h"

#include "AccountStore.h"
#include "PasswordDialog.h"

#include <platform/windows/DialogService.h>

LoginDialog::LoginDialog(AccountStore &store, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
{
    m_ui.setupUi(this);
}

void LoginDialog::accept()
{
    const std::optional<AccountStore::Account> account = m_store.find(m_ui.account->text().trimmed());
    if (account && account->hash.isEmpty()) {
        PasswordDialog first(PasswordDialog::Mode::First, m_store, account->id, this);
        if (Vel::DialogService::exec(&first) != QDialog::Accepted)
            return; // back to the login, nothing counted
    } else if (!m_store.verify(account, m_ui.password->text())) {
        refuse();
        return;
    }
    m_userId = account->id;
    m_ui.password->clear();
    QDialog::accept();
}

void LoginDialog::refuse()
{
    m_ui.password->clear();
    // One message for both cases, so the dialog does not tell which accounts exist.
    Vel::DialogService::error(QStringLiteral("帐号或口令不正确！"), this);
    if (++m_failures >= allowedFailures)
        reject();
}
