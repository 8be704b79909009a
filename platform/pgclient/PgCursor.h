#pragma once

#include <platform/sql/NamedParameters.h>
#include <platform/values/RowCursor.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

struct pg_conn;
struct pg_result;

namespace Vel {

class SqlConnection;

// A SELECT sent straight through libpq on a PostgreSQL connection, its rows
// read one at a time as the server sends them, as text. Parameters go as
// text, their types taken from the statement as the server reads it, and
// are bound as the query object binds values without a declared type. Qt's
// driver is not told: nothing else may run on the session until the read
// is done or finished, which a list's held read sees to.
class PgCursor final : public RowCursor
{
public:
    explicit PgCursor(SqlConnection *connection);
    ~PgCursor() override;
    PgCursor(const PgCursor &) = delete;
    PgCursor &operator=(const PgCursor &) = delete;

    void open(const QString &sql, const QVariantMap &params) override;
    bool next() override;
    int columnCount() const override { return int(m_shown.size()); }
    QString fieldName(int field) const override { return m_names.at(field); }
    FieldType fieldType(int field) const override;
    // Text as the server sends it, except numbers, which are written as
    // the page writes them, and date-times, shown to the second.
    void appendRow(RowPage::Builder &page) const override;
    void appendRow(ResultRows &rows) const override;
    // Asks the server to stop the statement, outside a transaction, which
    // would not survive it: the rest of the result is then the few rows on
    // the way rather than all of it.
    void cancel() override;
    // Reads off what is left of the result.
    void finish() override;

private:
    enum class Shown { AsSent, Decimal, Float, DateTime };

    void start(const QVariantMap &params);
    // Takes the next result: true with a row in m_row.
    bool fetch();
    void takeColumns(const pg_result *result);

    QPointer<SqlConnection> m_connection;
    QMetaObject::Connection m_closing;
    QString m_sql;
    NamedParameters m_parameters;
    QByteArray m_numbered; // the statement as sent
    pg_conn *m_conn = nullptr; // while a statement runs
    pg_result *m_row = nullptr;
    bool m_rowAhead = false; // the first row, read by open()
    std::vector<Shown> m_shown;
    QStringList m_names;
    std::vector<ResultRows::Kind> m_kinds; // how Qt's driver reads each column; Blob for bytea
};

} // namespace Vel
