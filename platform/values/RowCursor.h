#pragma once

#include "FieldType.h"
#include "ResultRows.h"
#include "RowPage.h"

#include <QString>
#include <QVariantMap>

namespace Vel {

// A SELECT read row by row straight from a database's own library into
// list pages or a result store, without a QVariant per value on the way.
class RowCursor
{
public:
    virtual ~RowCursor() = default;

    // Runs sql with the values of its parameters (":name", matched without
    // regard to case); a parameter without one is NULL. Throws DatabaseError.
    virtual void open(const QString &sql, const QVariantMap &params) = 0;
    // Moves to the next row; false after the last one, when the statement
    // is done. Throws DatabaseError.
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    // The result's columns as Qt's driver for the backend names and types
    // them, known once open() has run (a type SQLite does not declare,
    // once the first row is read).
    virtual QString fieldName(int field) const = 0;
    virtual FieldType fieldType(int field) const = 0;
    // The current row into page.
    virtual void appendRow(RowPage::Builder &page) const = 0;
    // The current row into rows, each value as Qt's driver for the
    // backend reads it.
    virtual void appendRow(ResultRows &rows) const = 0;
    // Tells the database to stop a read whose rest it would go on
    // producing; finish() ends it. A read that the database produces only
    // as it is read needs nothing here.
    virtual void cancel() {}
    // Ends a read before its last row.
    virtual void finish() = 0;
};

} // namespace Vel
