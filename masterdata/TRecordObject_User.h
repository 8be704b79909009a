#pragma once

#include "TMasterRecordObject.h"

#include <QPointer>

class QLineEdit;

// Accounts: the master row in b_user, one right per module in b_user_qx.
// The password column is never bound to a control: a typed password is
// hashed into it inside the save's transaction, and an empty one leaves it.
//
// Refused, with the reason: deleting the logged-in account, and any update or
// delete after which no account has the full right on the users module
// (nobody could administer users any more). An account without a rights row
// for that module has the full right, as the rights readers treat it.
class TRecordObject_User : public TMasterRecordObject
{
public:
    // passwordEdit: the form's password edit; none for a factory's object.
    explicit TRecordObject_User(QLineEdit *passwordEdit = nullptr);

    bool UpdateRecord(const QString &id) override;

protected:
    void deleteRecord(const QString &id, std::optional<qint64> readVersion) override;
    QString identityText() const override;
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;
    // Stamps the account into every rights row, writes them, then the
    // password hash when one was typed.
    bool InsertDetail1(const QString &father) override;

private:
    // True when, with the form's rows in place of the stored ones of
    // account (or without account when deleting), some account keeps the
    // full right on the users module; otherwise tells the user.
    bool keepsAnAdministrator(const QString &account, bool deleting);
    QString usersModule();

    QPointer<QLineEdit> m_passwordEdit;
};
