#pragma once

#include "ui_LoginDialog.h"

#include <QDialog>

class AccountStore;

// Account and password. Accepting checks them; an account without a
// password sets one first. The third failed try rejects the dialog.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(AccountStore &store, QWidget *parent = nullptr);

    // The logged-in account as stored; empty until accepted.
    QString userId() const { return m_userId; }

    void accept() override;

private:
    void refuse();

    static constexpr int allowedFailures = 3;

    Ui::LoginDialog m_ui;
    AccountStore &m_store;
    QString m_userId;
    int m_failures = 0;
};
