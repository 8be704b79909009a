#pragma once

#include <QString>

namespace Vel {
class SqlConnection;
}

// A one-time pass by which a program the system starts (the formula editor)
// works for the logged-in user without a second login. The random secret
// goes to the started program alone, in its environment; the database keeps
// only its hash, for a short while, and names the user once.
class LoginTicket
{
public:
    // The environment variable that carries the secret.
    static const char variable[];
    static constexpr qint64 lifetimeSeconds = 120;

    // A new ticket for userId. Throws Vel::DatabaseError.
    static QString issue(Vel::SqlConnection &connection, const QString &userId);
    // The account the ticket was issued for, as stored; empty for a ticket
    // that is unknown, used, expired or whose account is gone. A ticket
    // counts once, whoever redeems it. Throws Vel::DatabaseError.
    static QString redeem(Vel::SqlConnection &connection, const QString &ticket);
    // The ticket this process was started with, removed from its
    // environment so that nothing it starts inherits it.
    static QString takeFromEnvironment();
};
