#pragma once

#include <QString>

#include <exception>

namespace Vel {
class DatabaseError;
}

// What a failed save or delete tells the clerk: the cause in plain Chinese
// after the lead-in. A database's refusal is worded from its code (the
// server's own text goes to the log); a refusal the program itself words is
// shown as it stands.
class SaveFailure
{
public:
    enum class Action { Save, Delete };

    static QString message(const std::exception &error, Action action);
    // A deadlock or a serialization failure: the same write may well pass
    // when run again.
    static bool isTransient(const Vel::DatabaseError &error);
    // The database refused a value the table may hold already where it
    // must be unique (SQLite's plain constraint code does not say which
    // rule was broken).
    static bool mayBeDuplicate(const Vel::DatabaseError &error);
};
