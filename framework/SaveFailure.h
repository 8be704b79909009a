#pragma once

#include <QString>

#include <exception>

namespace Vel {
class DatabaseError;
}

// What a failed save or delete tells the clerk: the cause in plain Chinese.
// The server's own text is never shown (it is English, or SQL, and blames
// nothing a clerk can mend); a refusal the program itself words is shown
// as it stands. The network is named only when the link to the database
// was lost.
class SaveFailure
{
public:
    enum class Action { Save, Delete };

    static QString message(const std::exception &error, Action action);
    // The cause of a failure the database reported, without the lead-in;
    // empty for a failure the program worded itself.
    static QString causeOf(const Vel::DatabaseError &error);
    // A deadlock or a serialization failure: the same write may well pass
    // when run again.
    static bool isTransient(const Vel::DatabaseError &error);
    // The database refused a value the table may hold already where it
    // must be unique (SQLite's plain constraint code does not say which
    // rule was broken).
    static bool mayBeDuplicate(const Vel::DatabaseError &error);
};
