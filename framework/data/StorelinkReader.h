#pragma once

#include <QString>

// Asks Storelink, loaded by absolute path from the program's directory, for
// the connection string. The library is loaded once and stays for the
// process: every connection asks it again, and reading its configuration
// costs far less than loading it anew each time.
class StorelinkReader
{
public:
    // Throws Vel::DatabaseError when Storelink or its entry is missing, or
    // its configuration cannot be used.
    static QString connectionString();
};
