#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace Vel {
class SqlConnection;
}

// The floor a benchmark measures its feature against: one statement
// prepared once on the connection through the client library itself
// (sqlite3, or libpq), its rows stepped or streamed one at a time and every
// value read. A statement that writes runs the same way and reads no row.
class RawFetch
{
public:
    RawFetch(const QSqlDatabase &db, const QString &sql);
    RawFetch(Vel::SqlConnection &connection, const QString &sql);
    ~RawFetch();
    RawFetch(const RawFetch &) = delete;
    RawFetch &operator=(const RawFetch &) = delete;

    // Runs with every placeholder ("?") bound to value, if valid; the rows
    // read.
    int run(const QVariant &value = {});
    // Runs with the placeholders bound to values, in order.
    int runWith(const QVariantList &values);
    // As run, and the size of every value's text in UTF-8.
    qint64 textBytes(const QVariant &value = {});
    // As run, and the first row's values as texts: counts and sums that
    // show both sides did the same work.
    QStringList firstRow(const QVariant &value = {});
    QStringList firstRowWith(const QVariantList &values);
    // As run, and every row's values as texts.
    QList<QStringList> rows(const QVariant &value = {});
    // The rows the last run changed, when it wrote.
    qint64 changedRows() const { return m_changed; }

private:
    enum class Read { Values, Bytes, FirstRow, Rows };
    // Keeps the text of a value read as the rows'th row when read asks so.
    void keep(Read read, int rows, int column, const char *text, int size);
    int fetch(const QVariant &value, Read read);
    int fetch(const QVariantList &values, Read read);
    int step(const QVariantList &values, Read read);
    int stream(const QVariantList &values, Read read);

    int m_placeholders = 0;
    sqlite3 *m_sqlite = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    pg_conn *m_pg = nullptr;
    QByteArray m_name; // of the statement prepared on the server
    qint64 m_bytes = 0;
    qint64 m_changed = 0;
    QList<QStringList> m_rows;
};
