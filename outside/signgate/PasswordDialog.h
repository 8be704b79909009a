#pragma once

#include "ui_PasswordDialog.h"

#include <QDialog>

class AccountStore;

// A new password typed twice, stored as a hash when accepted. Changing a
// password asks for the old one as well.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode {
        First,  // the account has no password yet
        Change, // the old password must be given
    };

    PasswordDialog(Mode mode, AccountStore &store, const QString &userId, QWidget *parent = nullptr);

    void accept() override;

private:
    // The refusal to show, or an empty text when the input can be stored.
    QString check() const;
    bool store();

    Ui::PasswordDialog m_ui;
    Mode m_mode;
    AccountStore &m_store;
    QString m_userId;
};
