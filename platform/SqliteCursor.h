#pragma once

#include "PlatformExport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace Vel {

class SqlConnection;

// A SELECT prepared straight on a SQLite connection, whose rows are read as
// SQLite holds them: a long read then does not turn every value into UTF-16
// and a QVariant on the way. The statement is kept while its text stays the
// same and goes before its connection closes. Parameters are named
// (":name", matched without regard to case) and bound as the query object
// binds values without a declared type.
class VELMORA_PLATFORM_EXPORT SqliteCursor
{
public:
    // True for a connection on SQLite.
    static bool canRead(const SqlConnection &connection);

    explicit SqliteCursor(SqlConnection *connection);
    ~SqliteCursor();
    SqliteCursor(const SqliteCursor &) = delete;
    SqliteCursor &operator=(const SqliteCursor &) = delete;

    // Runs sql with the values of its parameters; a parameter without one
    // is NULL. Throws DatabaseError.
    void open(const QString &sql, const QVariantMap &params);
    // The next row, read through statement(); false after the last one,
    // when the statement is done. Throws DatabaseError.
    bool next();
    sqlite3_stmt *statement() const { return m_statement; }
    int columnCount() const;
    // Ends a read before its last row, letting go of its snapshot.
    void finish();

private:
    void prepare(const QString &sql);
    void bind(const QVariantMap &params);
    void drop();
    [[noreturn]] void fail() const;

    QPointer<SqlConnection> m_connection;
    QMetaObject::Connection m_closing;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
};

} // namespace Vel
