#pragma once

#include <QString>

// Asks Storelink, loaded by absolute path from the program's directory and
// freed again after the call, for the connection string.
class StorelinkReader
{
public:
    // Throws Vel::DatabaseError when Storelink or its entry is missing, or
    // its configuration cannot be used.
    static QString connectionString();
};
