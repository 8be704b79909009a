/*
 * Runs a SELECT through SQLite's own C interface on the handle of a Qt connection and hands its
 * rows on one at a time. open() prepares the statement, or takes the kept one again, and binds the
 * parameters; next() steps to a row, which appendRow() must copy before the next step replaces it.
 * finish() rewinds the statement but keeps it for the next open(), while drop() finalizes it. The
 * connection's closing signal calls drop(), since a statement must be finalized before its handle
 * closes.
 */
#include "SqliteCursor.h"

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>


#include <sqlite3.h>

namespace Vel {

namespace {

// The failure the handle reports, worded from its extended result code.
DatabaseError errorOf(sqlite3 *db)
{
    // Both calls describe the latest call on the handle, so the error is taken before anything
    // else runs on it.
    return DatabaseError(QString::number(sqlite3_extended_errcode(db)), QString::fromUtf8(sqlite3_errmsg(db)));
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &given)
{
    if (given.isNull())
        return sqlite3_bind_null(statement, index);
    const QVariant value = SqlQuery::untypedValue(given, SqlDialect::SQLite);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    // SQLite's integers are signed 64-bit, so an unsigned one goes as a double, exact up to 2^53.
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        // The buffer ends with this block, before the statement runs, so SQLITE_TRANSIENT has
        // SQLite take its own copy.
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

// A declared type as Qt's SQLite driver reads it, so that a value reads
// here as the query object reads it; Unknown for none.
FieldType typeOfDeclaration(const char *declared)
{
    // SQLite gives a null declaration for an expression such as count(*), which becomes an empty
    // array here.
    const QByteArray type = QByteArray(declared).toLower();
    if (type.isEmpty())
        return FieldType::Unknown;
    if (type == "integer" || type == "int")
        return FieldType::Integer;
    // Only numeric is matched by its start, for its precision: NUMERIC(10,2) is a Float, while
    // VARCHAR(20) falls through to String.
    if (type == "double" || type == "float" || type == "real" || type.startsWith("numeric"))
        return FieldType::Float;
    if (type == "blob")
        return FieldType::Blob;
    return FieldType::String;
}

} // namespace

// The slot captures this but lives with the connection, so the destructor has to disconnect it.
SqliteCursor::SqliteCursor(SqlConnection *connection)
    : m_connection(connection)
    , m_closing(QObject::connect(connection, &SqlConnection::closing, connection, [this] { drop(); }))
{
}

SqliteCursor::~SqliteCursor()
{
    QObject::disconnect(m_closing);
    drop();
}

void SqliteCursor::open(const QString &sql, const QVariantMap &params)
{
    // The QPointer turns null once the connection object is destroyed.
    if (!m_connection)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    m_connection->readyForStatement();
    prepare(sql);
    bind(params);
}

void SqliteCursor::prepare(const QString &sql)
{
    sqlite3 *db = SqlConnection::sqliteHandle(m_connection->database());
    if (!db)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    // A statement belongs to the handle that prepared it, so the same text on another handle is
    // prepared anew.
    if (m_statement && db == m_db && sql == m_sql)
        return;
    drop();
    m_db = db;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr)
        != SQLITE_OK) {
        const DatabaseError failed = errorOf(db);
        drop();
        throw failed;
    }
    // Kept only after success: a failed prepare leaves no statement and no text to match, and the
    // next open() tries again.
    m_sql = sql;
}

void SqliteCursor::bind(const QVariantMap &params)
{
    sqlite3_reset(m_statement); // a read left unfinished ends here
    // A reset keeps the old bindings; without this a parameter missing from params would reuse the
    // last read's value instead of being NULL.
    sqlite3_clear_bindings(m_statement);
    const int columns = sqlite3_column_count(m_statement);
    // Types are taken afresh for each read, because typeFromRow() may have filled some from the
    // previous read's first row.
    m_types.clear();
    for (int f = 0; f < columns; ++f)
        m_types.push_back(typeOfDeclaration(sqlite3_column_decltype(m_statement, f)));
    m_typesFromRow = false;
    const int count = sqlite3_bind_parameter_count(m_statement);
    // SQLite numbers parameters from 1. One without a name, a plain ?, is skipped and stays NULL.
    for (int index = 1; index <= count; ++index) {
        const char *name = sqlite3_bind_parameter_name(m_statement, index);
        if (!name)
            continue;
        // The name comes with its prefix character: ":from" is looked up as "from".
        const QString wanted = QString::fromUtf8(name + 1);
        // The map's own lookup minds case, so the keys are walked; of "ID" and "id" the first in
        // key order, "ID", wins.
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            if (it.key().compare(wanted, Qt::CaseInsensitive) == 0) {
                if (bindValue(m_statement, index, it.value()) != SQLITE_OK)
                    fail();
                break;
            }
        }
    }
}

// False ends the read: the statement is rewound by then, and a further step would run it again
// from its first row.
bool SqliteCursor::next()
{
    if (!m_statement)
        return false;
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        if (!m_typesFromRow)
            typeFromRow();
        return true;
    case SQLITE_DONE:
        // Reset at once, so no read is left open on the connection.
        sqlite3_reset(m_statement);
        return false;
    default:
        fail();
    }
}

int SqliteCursor::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString SqliteCursor::fieldName(int field) const
{
    // As Qt's driver names a column: without its quotes.
    return QString::fromUtf8(sqlite3_column_name(m_statement, field)).remove(u'"');
}

FieldType SqliteCursor::fieldType(int field) const
{
    // An expression's column stays Unknown until next() has read the first row.
    return m_types.at(std::size_t(field));
}

// An expression has no declared type; its values have one, as the first
// row shows.
void SqliteCursor::typeFromRow()
{
    // The first row settles the types for the whole read: a sum that is NULL there stays a String
    // even if later rows hold numbers.
    m_typesFromRow = true;
    for (std::size_t f = 0; f < m_types.size(); ++f) {
        if (m_types[f] != FieldType::Unknown)
            continue;
        switch (sqlite3_column_type(m_statement, int(f))) {
        case SQLITE_INTEGER: m_types[f] = FieldType::Integer; break;
        case SQLITE_FLOAT: m_types[f] = FieldType::Float; break;
        case SQLITE_BLOB: m_types[f] = FieldType::Blob; break;
        // A NULL, as Qt's driver takes it, is a text.
        default: m_types[f] = FieldType::String; break;
        }
    }
}

void SqliteCursor::appendRow(RowPage::Builder &page) const
{
    const int fields = sqlite3_column_count(m_statement);
    for (int f = 0; f < fields; ++f) {
        // The page takes a typed value beside the text only for a sort field; the others skip the
        // cost of making one.
        const bool sorted = page.isSortField(f);
        switch (sqlite3_column_type(m_statement, f)) {
        case SQLITE_NULL:
            page.endValue(f);
            break;
        case SQLITE_INTEGER: {
            const qint64 number = sqlite3_column_int64(m_statement, f);
            page.addNumber(number);
            page.endValue(f, sorted ? QVariant(number) : QVariant());
            break;
        }
        case SQLITE_FLOAT: {
            const double number = sqlite3_column_double(m_statement, f);
            page.addNumber(number);
            page.endValue(f, sorted ? QVariant(number) : QVariant());
            break;
        }
        default: {
            // The text is asked for before its size, since the call may convert the value, and the
            // size must be that of the converted UTF-8. Blobs take this path too.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, f));
            const int size = sqlite3_column_bytes(m_statement, f);
            page.addText(text, size);
            page.endValue(f, sorted ? QVariant(QString::fromUtf8(text, size)) : QVariant());
        }
        }
    }
    page.endRow();
}

void SqliteCursor::appendRow(ResultRows &rows) const
{
    const int fields = sqlite3_column_count(m_statement);
    for (int f = 0; f < fields; ++f) {
        // SQLite types each value, not the column, so the kind may change from row to row and is
        // asked for every time.
        switch (sqlite3_column_type(m_statement, f)) {
        case SQLITE_NULL:
            rows.addNull(ResultRows::Kind::Text);
            break;
        case SQLITE_INTEGER:
            rows.addInteger(sqlite3_column_int64(m_statement, f));
            break;
        case SQLITE_FLOAT:
            rows.addReal(sqlite3_column_double(m_statement, f));
            break;
        case SQLITE_BLOB: {
            // For an empty blob SQLite gives a null pointer with size 0.
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, f));
            rows.add(ResultRows::Kind::Blob, bytes, sqlite3_column_bytes(m_statement, f));
            break;
        }
        default: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, f));
            rows.add(ResultRows::Kind::Text, text, sqlite3_column_bytes(m_statement, f));
        }
        }
    }
}

void SqliteCursor::finish()
{
    sqlite3_reset(m_statement); // harmless on null
}

void SqliteCursor::fail() const
{
    // Copied before the reset, which is itself a call on the handle and may change what it
    // reports.
    const DatabaseError failed = errorOf(m_db);
    sqlite3_reset(m_statement);
    throw failed;
}

// Clears the handle and text along with the statement, so prepare() cannot match them again; a
// second call, as from the destructor after closing, does nothing.
void SqliteCursor::drop()
{
    sqlite3_finalize(m_statement); // harmless on null
    m_statement = nullptr;
    m_db = nullptr;
    m_sql.clear();
}

} // namespace Vel
