#pragma once

#include <QString>

#include <optional>

namespace Vel {
class SqlConnection;
}

// The accounts of b_user as the login sees them: the id and the stored
// password hash. Every value reaches SQL as a bound parameter.
class AccountStore
{
public:
    struct Account
    {
        QString id;   // as stored, whatever letter case was typed
        QString hash; // empty: the password must be set first
    };

    explicit AccountStore(Vel::SqlConnection *connection) : m_connection(connection) {}

    std::optional<Account> find(const QString &userId) const;
    // False for an unknown account too, after the same work as for a known
    // one, so that the time taken does not tell which accounts exist.
    bool verify(const std::optional<Account> &account, const QString &password) const;
    // The first password of an account that has none; false when another
    // login set one meanwhile.
    bool setFirstPassword(const QString &userId, const QString &password);
    void changePassword(const QString &userId, const QString &password);

private:
    int writePassword(const QString &sql, const QString &userId, const QString &password);

    Vel::SqlConnection *m_connection;
};
