#pragma once

#include <platform/core/PlatformExport.h>
#include <platform/values/RowCursor.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Vel {

class SqlConnection;

// A SELECT prepared straight on a SQLite connection, its rows read as SQLite
// holds them. The statement is kept while its text stays the same and goes
// before its connection closes. Parameters are bound as the query object
// binds values without a declared type.
class VELMORA_PLATFORM_EXPORT SqliteCursor final : public RowCursor
{
public:
    explicit SqliteCursor(SqlConnection *connection);
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor &) = delete;
    SqliteCursor &operator=(const SqliteCursor &) = delete;

    void open(const QString &sql, const QVariantMap &params) override;
    bool next() override;
    int columnCount() const override;
    QString fieldName(int field) const override;
    FieldType fieldType(int field) const override;
    // Text as SQLite holds it; numbers as the page writes them.
    void appendRow(RowPage::Builder &page) const override;
    void appendRow(ResultRows &rows) const override;
    // Lets go of the read's snapshot too.
    void finish() override;

private:
    void prepare(const QString &sql);
    void bind(const QVariantMap &params);
    void drop();
    // Types the declaration leaves open, from the row now read.
    void typeFromRow();
    [[noreturn]] void fail() const;

    QPointer<SqlConnection> m_connection;
    QMetaObject::Connection m_closing;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
    std::vector<FieldType> m_types; // of the current read
    bool m_typesFromRow = false;
};

} // namespace Vel
