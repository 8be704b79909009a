/*
 * Reads and writes the password hashes of b_user. The result of find() goes straight into
 * verify(), present or not, so a caller needs no separate path for an unknown id. Both ways of
 * setting a password end in writePassword(), which hashes it before binding.
 */
#include "AccountStore.h"

#include "PasswordHash.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>

std::optional<AccountStore::Account> AccountStore::find(const QString &userId) const
{
    if (userId.isEmpty())
        return std::nullopt;
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select b_id, b_password from b_user where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(userId);
    q.open();
    if (q.eof())
        return std::nullopt;
    return Account{q.fieldByName(QStringLiteral("b_id")).asString(),
                   q.fieldByName(QStringLiteral("b_password")).asString()};
}

bool AccountStore::verify(const std::optional<Account> &account, const QString &password) const
{
    if (!account) {
        // The result is dropped on purpose; the call is made for the time it takes.
        PasswordHash::matches(PasswordHash::unmatchable(), password);
        return false;
    }
    return PasswordHash::matches(account->hash, password);
}

bool AccountStore::setFirstPassword(const QString &userId, const QString &password)
{
    // The test for an empty password is part of the update itself. If two logins both saw none,
    // the first changes one row and the second changes 0 and gets false.
    return writePassword(QStringLiteral("update b_user set b_password=:b_password where b_id=:b_id"
                                        " and (b_password is null or b_password='')"),
                         userId, password)
        == 1;
}

void AccountStore::changePassword(const QString &userId, const QString &password)
{
    writePassword(QStringLiteral("update b_user set b_password=:b_password where b_id=:b_id"), userId,
                  password);
}

int AccountStore::writePassword(const QString &sql, const QString &userId, const QString &password)
{
    Vel::SqlQuery q(m_connection);
    q.setSql(sql);
    q.paramByName(QStringLiteral("b_password")).setString(PasswordHash::make(password));
    q.paramByName(QStringLiteral("b_id")).setString(userId);
    return q.execSql();
}
