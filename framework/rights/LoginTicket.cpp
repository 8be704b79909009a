/*
 * Issues and redeems login tickets kept as rows of s_LoginTicket, keyed by the hash of a random
 * secret. The issuer passes the secret on by environment variable, the started process takes it
 * with takeFromEnvironment(), and redeem() turns it back into a user id by deleting the row.
 */
#include "LoginTicket.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlField.h>
#include <platform/sql/SqlQuery.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <array>

const char LoginTicket::variable[] = "VELMORA_LOGIN_TICKET";

namespace {

// Both issue() and redeem() go through this, since b_id is found by comparing hex texts; a change
// here orphans the tickets still open.
QString hashOf(const QString &ticket)
{
    return QString::fromLatin1(QCryptographicHash::hash(ticket.toUtf8(), QCryptographicHash::Sha256).toHex());
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

QString LoginTicket::issue(Vel::SqlConnection &connection, const QString &userId)
{
    // Eight 32-bit numbers give 32 bytes, which Base64 writes as 44 characters.
    std::array<quint32, 8> secret;
    QRandomGenerator::system()->generate(secret.begin(), secret.end());
    const QString ticket = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(secret.data()), sizeof secret).toBase64(QByteArray::Base64UrlEncoding));

    Vel::SqlQuery q(&connection);
    // Tickets nobody redeemed do not pile up.
    q.setSql(QStringLiteral("delete from s_LoginTicket where Expires<:now"));
    q.paramByName(QStringLiteral("now")).setInteger(now());
    q.execSql();
    q.setSql(QStringLiteral("insert into s_LoginTicket (b_id, UserID, Expires) values (:b_id, :UserID, :Expires)"));
    q.paramByName(QStringLiteral("b_id")).setString(hashOf(ticket));
    q.paramByName(QStringLiteral("UserID")).setString(userId);
    // Issued at second 1000, a ticket expires at 1120: redeeming at 1120 still works, at 1121 it
    // does not.
    q.paramByName(QStringLiteral("Expires")).setInteger(now() + lifetimeSeconds);
    q.execSql();
    return ticket;
}

QString LoginTicket::redeem(Vel::SqlConnection &connection, const QString &ticket)
{
    if (ticket.isEmpty())
        return {};
    const QString hash = hashOf(ticket);
    Vel::SqlQuery q(&connection);
    // The left join still yields a row when the account is gone, so such a ticket also reaches the
    // delete below.
    q.setSql(QStringLiteral("select u.b_id, t.Expires from s_LoginTicket t left join b_user u on u.b_id=t.UserID"
                            " where t.b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(hash);
    q.open();
    if (q.eof())
        return {};
    const QString userId = q.field(0).asString();
    const qint64 expires = q.field(1).asInteger();
    q.close();
    // Of two that redeem the same ticket, only the one whose delete took
    // the row has it.
    q.setSql(QStringLiteral("delete from s_LoginTicket where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(hash);
    // The delete runs before the expiry is looked at, so an expired ticket is used up as well.
    if (q.execSql() != 1 || expires < now())
        return {};
    return userId;
}

QString LoginTicket::takeFromEnvironment()
{
    const QString ticket = qEnvironmentVariable(variable);
    // Must follow the read; a second call in this process finds nothing.
    qunsetenv(variable);
    return ticket;
}
