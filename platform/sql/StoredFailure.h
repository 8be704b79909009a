#pragma once

#include <platform/connection/SqlDialect.h>

#include <QString>

namespace Vel {

class DatabaseError;

// Why the database refused a stored statement, told in Chinese for the
// clerk: a write, a syntax error near a word, an unknown function, column
// or table, too much memory. The database's own text went to the program's
// log when the error was made.
class StoredFailure
{
public:
    // closing: how the line after the statement begins when it ran inside
    // a check of its own; a syntax error found there means the statement
    // ended too early.
    static QString text(const DatabaseError &error, SqlDialect dialect, const QString &closing = {});
};

} // namespace Vel
