#pragma once

#include <QVariantMap>

class QString;

// The filter dialog over the dictionary columns of a table. Returns "No
// Select" when cancelled; otherwise a SELECT of every column of the table
// whose conditions are named parameters, their values put into params by
// parameter name. A typed value never becomes part of the statement text.
extern "C" Q_DECL_EXPORT QString FindData(const QString &tableName, QVariantMap *params);
