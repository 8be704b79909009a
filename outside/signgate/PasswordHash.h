#pragma once

#include <QString>

// Salted one-way password hashes (Argon2id, in libsodium's self-describing
// text form, which carries salt and cost with the hash).
class PasswordHash
{
public:
    // Throws Vel::VelmoraError when no hash can be made (out of memory).
    static QString make(const QString &password);
    // False for an empty or malformed hash.
    static bool matches(const QString &hash, const QString &password);
    // A hash of the same cost as every stored one, of a random text that was
    // thrown away: nothing matches it.
    static QString unmatchable();
};
