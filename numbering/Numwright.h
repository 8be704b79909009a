#pragma once

#include <QString>

// The entries of Numwright.so. Callers load the library by file name for each
// call and unload it afterwards; nothing of a call outlives it. Errors come
// out as Vel::DatabaseError.
//
// GetAutoID: the next document number of a business table, or the empty
// string when the table has no numbering rule or its rule is off.
// SetAutoID: the modal numbering-rule editor.
using GetAutoIDFunction = QString (*)(const QString &tableName);
using SetAutoIDFunction = void (*)();
