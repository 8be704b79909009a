/*
 * Prepares one statement on the client handle beneath a Qt connection and runs it as often as
 * asked. The running methods go through fetch, which clears the last results and hands over to
 * step for SQLite or stream for libpq; both pass texts to keep. The handle stays the connection's
 * own, so the connection must outlive this object. A database error while preparing or running
 * ends the program.
 */
#include "RawFetch.h"

#include <platform/connection/SqlConnection.h>

#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <vector>

namespace {

template<typename Handle>
Handle handleOf(const QSqlDatabase &db, const char *typeName)
{
    // The variant holds the pointer itself, so its data is a pointer to the handle. Comparing the
    // type name gives null for another driver, which lets the constructor try both kinds.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<const Handle *>(handle.constData());
}

// A null QVariant, or a null text: SQL NULL, as Qt's drivers bind them.
bool isNull(const QVariant &value)
{
    // In Qt 6 a variant holding a null QString is not itself null, hence the second test. An empty
    // but non-null text stays a text.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

} // namespace

RawFetch::RawFetch(Vel::SqlConnection &connection, const QString &sql)
    : RawFetch(connection.database(), sql)
{
}

RawFetch::RawFetch(const QSqlDatabase &db, const QString &sql)
    : m_placeholders(int(sql.count(u'?'))) // the raw statements quote no "?"
    , m_sqlite(handleOf<sqlite3 *>(db, "sqlite3*"))
    , m_pg(handleOf<PGconn *>(db, "pg_conn*"))
{
    if (m_sqlite) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            qFatal("%s: %s", text.constData(), sqlite3_errmsg(m_sqlite));
        return;
    }
    if (!m_pg)
        qFatal("raw: neither SQLite nor PostgreSQL");
    // libpq numbers its placeholders.
    QString numbered;
    int placeholder = 0;
    // "a = ? and b = ?" becomes "a = $1 and b = $2".
    for (const QChar c : sql)
        numbered += c == u'?' ? QStringLiteral("$%1").arg(++placeholder) : QString(c);
    // The counter gives each statement its own name, so several objects can share one connection.
    static int statements = 0;
    m_name = "raw_fetch_" + QByteArray::number(++statements);
    PGresult *prepared = PQprepare(m_pg, m_name.constData(), numbered.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        qFatal("%s: %s", qPrintable(numbered), PQresultErrorMessage(prepared));
    PQclear(prepared);
}

RawFetch::~RawFetch()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    // Frees the name on the server, but only while the connection still works.
    if (m_pg && PQstatus(m_pg) == CONNECTION_OK)
        PQclear(PQexec(m_pg, ("deallocate " + m_name).constData()));
}

int RawFetch::fetch(const QVariant &value, Read read)
{
    // With two placeholders, 7 becomes {7, 7}. An invalid value binds nothing, while a valid null
    // binds NULL to each.
    return fetch(value.isValid() ? QVariantList(m_placeholders, value) : QVariantList(), read);
}

int RawFetch::fetch(const QVariantList &values, Read read)
{
    m_bytes = 0;
    m_changed = 0;
    m_rows.clear();
    return m_sqlite ? step(values, read) : stream(values, read);
}

int RawFetch::step(const QVariantList &values, Read read)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        if (isNull(value)) {
            // SQLite counts its parameters from 1.
            sqlite3_bind_null(m_statement, i + 1);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(m_statement, i + 1, value.toDouble());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which end with this branch.
            sqlite3_bind_text(m_statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(m_statement);
    int rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(m_statement, c);
            // Read::Values takes each value in its stored type; the other modes ask for text, so
            // the integer 1234 counts as 4 bytes. The text must be fetched before its size, since
            // the conversion settles the size.
            if (read != Read::Values || type == SQLITE_TEXT) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, c));
                const int size = sqlite3_column_bytes(m_statement, c);
                m_bytes += size;
                keep(read, rows, c, text, size);
            } else if (type == SQLITE_INTEGER) {
                sqlite3_column_int64(m_statement, c);
            } else if (type == SQLITE_FLOAT) {
                sqlite3_column_double(m_statement, c);
            } else {
                sqlite3_column_blob(m_statement, c);
                m_bytes += sqlite3_column_bytes(m_statement, c);
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        qFatal("raw: %s", sqlite3_errmsg(m_sqlite));
    // After a SELECT, SQLite still reports an earlier write's count, so this number has meaning
    // only if the statement wrote.
    m_changed = sqlite3_changes64(m_sqlite);
    // Makes the statement ready for the next run; its bindings stay until they are bound anew.
    sqlite3_reset(m_statement);
    return rows;
}

int RawFetch::stream(const QVariantList &values, Read read)
{
    QByteArrayList texts;
    std::vector<const char *> data;
    for (const QVariant &value : values)
        texts << value.toString().toUtf8();
    // The pointers lead into texts, which must live until the query is sent. A null pointer means
    // NULL to libpq.
    for (int i = 0; i < values.size(); ++i)
        data.push_back(isNull(values.at(i)) ? nullptr : texts.at(i).constData());
    // Single-row mode must be chosen right after sending, before any result is fetched; otherwise
    // libpq gathers the whole result first.
    if (!PQsendQueryPrepared(m_pg, m_name.constData(), int(data.size()), data.data(), nullptr, nullptr, 0)
        || !PQsetSingleRowMode(m_pg))
        qFatal("raw: %s", PQerrorMessage(m_pg));
    int rows = 0;
    // Reads on until null, as the connection takes no new query before that. After the last row
    // comes an empty PGRES_TUPLES_OK, which is just cleared.
    while (PGresult *result = PQgetResult(m_pg)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE) {
            const int columns = PQnfields(result);
            for (int c = 0; c < columns; ++c) {
                const char *text = PQgetvalue(result, 0, c);
                const int size = PQgetlength(result, 0, c);
                m_bytes += size;
                keep(read, rows, c, text, size);
            }
            ++rows;
        } else if (status == PGRES_COMMAND_OK) {
            m_changed = QByteArray(PQcmdTuples(result)).toLongLong();
        } else if (status != PGRES_TUPLES_OK) {
            qFatal("raw: %s", PQresultErrorMessage(result));
        }
        PQclear(result);
    }
    return rows;
}

void RawFetch::keep(Read read, int rows, int column, const char *text, int size)
{
    // Column 0 opens a row's list, so columns must arrive in order. With FirstRow, later rows are
    // still read but not kept.
    if (read == Read::Rows || (read == Read::FirstRow && rows == 0)) {
        if (column == 0)
            m_rows.append(QStringList());
        m_rows.last() << QString::fromUtf8(text, size);
    }
}

int RawFetch::run(const QVariant &value)
{
    return fetch(value, Read::Values);
}

int RawFetch::runWith(const QVariantList &values)
{
    return fetch(values, Read::Values);
}

qint64 RawFetch::textBytes(const QVariant &value)
{
    fetch(value, Read::Bytes);
    return m_bytes;
}

QStringList RawFetch::firstRow(const QVariant &value)
{
    fetch(value, Read::FirstRow);
    // Gives an empty list when no row came.
    return m_rows.value(0);
}

QStringList RawFetch::firstRowWith(const QVariantList &values)
{
    fetch(values, Read::FirstRow);
    return m_rows.value(0);
}

QList<QStringList> RawFetch::rows(const QVariant &value)
{
    fetch(value, Read::Rows);
    return m_rows;
}
