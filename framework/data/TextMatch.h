#pragma once

#include <QString>

namespace Vel {
class SqlConnection;
}

// How the system matches text with LIKE, one way on both backends: every
// LIKE it builds names "!" as its escape character (not the backslash,
// which PostgreSQL would take as its escape by default and reads by a
// server setting inside quotes), so typed text means the same on SQLite and
// PostgreSQL.
namespace TextMatch {

// "operand like :parameter escape '!'".
QString like(const QString &operand, const QString &parameter);

// The same without regard to letter case on both backends, for operands
// that are not case-blind columns (a number or date read as text).
QString likeIgnoringCase(const QString &operand, const QString &parameter);

// Text matched as it stands: "%", "_" and "!" lose their meaning. For a
// prefix or a part that is meant literally (a category's children, a
// filter's "contains").
QString literal(const QString &text);

// Typed search text: "%" and "_" keep their meaning as patterns; "!" and
// the backslash are plain characters.
QString pattern(const QString &text);

// The left side of a LIKE on a column of a table. Text columns stay as they
// are, so they keep matching without regard to case; other columns are read
// as text, since PostgreSQL has no LIKE on numbers and dates. Throws
// Vel::DatabaseError when the table has no such column.
QString likeOperand(Vel::SqlConnection &connection, const QString &table, const QString &column);

// The condition that the column of table contains typed text (as
// pattern() reads it), bound to parameter. It goes through the index made
// for substring searches where one serves the text: a trigram index on
// PostgreSQL, the table's trigram full-text table on SQLite, which needs a
// run of three plain characters and knows no escape character, and only
// when a probe of it finds the text selective enough that its matches come
// sooner than a scan's first page. Otherwise the rows are scanned, as like()
// does.
QString containing(Vel::SqlConnection &connection, const QString &table, const QString &column,
                   const QString &parameter, const QString &text);
// The value to bind to containing()'s parameter.
QString containingValue(const QString &text);

// The trigram full-text table of a table on SQLite.
QString searchTable(const QString &table);

} // namespace TextMatch
