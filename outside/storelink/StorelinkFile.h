#pragma once

#include <QString>

// "storelink.ini" read whole and strictly: section [Storelink], key
// ConnectionString, the value taken to the end of its line (";" included),
// quoted or not. A file that exists but does not name a usable database is
// an error, never a reason to fall back to the demo database.
class StorelinkFile
{
public:
    // The connection string the file names; throws Vel::DatabaseError naming
    // the file and what is wrong with it.
    static QString connectionString(const QString &path);

private:
    static QString read(const QString &path);
    static QString valueOf(const QString &text);
    static QString unquoted(const QString &value);
};
