#pragma once

#include <QString>

// Where the database is: VELMORA_DB, else "storelink.ini" of the
// configuration directory ([Storelink] ConnectionString=...), else the demo
// SQLite database of the user's data directory.
class StorelinkConfig
{
public:
    static QString connectionString();
    static QString demoDatabaseFile();
    static QString iniFile();
};
