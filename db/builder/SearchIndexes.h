#pragma once

namespace Vel {
class SqlConnection;
}

// The indexes that the lists' substring searches go through, for every
// text column of a table that the column dictionary offers for the quick
// search: on PostgreSQL a trigram index (pg_trgm) over the column's text,
// on SQLite one trigram full-text table per table, filled from the table
// and kept in step with it by triggers.
class SearchIndexes
{
public:
    static void create(Vel::SqlConnection &connection);
};
