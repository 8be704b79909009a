#pragma once

#include <QString>

// Where the database is: VELMORA_DB, else "storelink.ini" of the
// configuration directory ([Storelink] ConnectionString=...), else the demo
// SQLite database of the user's data directory. A storelink.ini that cannot
// be used throws Vel::DatabaseError naming it.
class StorelinkConfig
{
public:
    static QString connectionString();
    static QString demoDatabaseFile();
    static QString iniFile();
};
