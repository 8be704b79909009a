#pragma once

#include <QString>

namespace Vel {
class SqlConnection;
}

// The left side of a LIKE on a column of a table. Text columns stay as they
// are, so they keep matching without regard to case; other columns are read
// as text, since PostgreSQL has no LIKE on numbers and dates.
namespace TextMatch {

// Throws Vel::DatabaseError when the table has no such column.
QString likeOperand(Vel::SqlConnection &connection, const QString &table, const QString &column);

} // namespace TextMatch
