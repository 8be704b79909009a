#pragma once

#include <QString>

namespace Vel {
class SqlConnection;
}

// The entries of Numwright.so, loaded by file name. Errors come out as
// Vel::DatabaseError.
//
// GetAutoID: the next document number of a business table, or the empty
// string when the table has no numbering rule or its rule is off, on a
// connection of its own that goes with the call. Nothing of the call
// outlives it, so the caller may unload the library afterwards.
// GetAutoIDOn: the same on a connection the caller lends. The library's
// lookups stay prepared on that connection for the next number, so the
// library then stays loaded until the process ends.
// SetAutoID: the modal numbering-rule editor.
using GetAutoIDFunction = QString (*)(const QString &tableName);
using GetAutoIDOnFunction = QString (*)(Vel::SqlConnection *connection, const QString &tableName);
using SetAutoIDFunction = void (*)();
