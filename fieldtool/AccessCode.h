#pragma once

#include <QString>

// The code that opens Dictseed. Only its Argon2id hash is kept, in the tool's
// settings file "Dictseed.ini" of the configuration directory; until someone
// changes it, the delivered code applies. Entries compare upper-cased.
class AccessCode
{
public:
    static constexpr int minimumLength = 8;

    static QString settingsFile();
    // The stored hash, or the delivered one when none is stored.
    static QString storedHash();
    static bool matches(const QString &entry);
    // Why a new code is refused; empty when it is fine.
    static QString problemWith(const QString &code);
    // Stores the hash of the new code; throws Vel::VelmoraError.
    static void change(const QString &code);
};
