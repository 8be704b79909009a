/*
 * Reads a SELECT row by row through libpq on the PostgreSQL session of a Qt connection. open()
 * sends the statement in single-row mode and fetches its first result at once, so a statement that
 * cannot run fails there; next() hands out that row first and then fetches more. m_conn is set
 * only while results may still be pending, and finish() must drain them before the session can
 * take another statement. Values arrive as text, and takeColumns() settles from the column types
 * how appendRow() passes them on.
 */
#include "PgCursor.h"

#include "PgHandle.h"

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

#include <QDateTime>

#include <charconv>
#include <cstring>

#include <libpq-fe.h>

namespace Vel {

namespace {

// The built-in types whose numbers are fixed on every server.
constexpr Oid BoolType = 16;
constexpr Oid ByteaType = 17;
constexpr Oid Int8Type = 20;
constexpr Oid Int2Type = 21;
constexpr Oid Int4Type = 23;
constexpr Oid DateType = 1082;
constexpr Oid TimeType = 1083;
constexpr Oid TimeTzType = 1266;
constexpr Oid Float4Type = 700;
constexpr Oid Float8Type = 701;
constexpr Oid TimestampType = 1114;
constexpr Oid TimestampTzType = 1184;
constexpr Oid NumericType = 1700;

// A value as libpq sends it: text, or bytes for a blob.
struct Bound
{
    QByteArray data;
    bool null = false;
    Oid type = 0; // 0: as the statement reads the parameter
    // libpq's format code: 0 for text, 1 for binary.
    int format = 0;
};

Bound bound(const QVariant &given)
{
    if (given.isNull())
        return Bound{{}, true};
    const QVariant value = Vel::SqlQuery::untypedValue(given, Vel::SqlDialect::PostgreSQL);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return Bound{value.toString().toLatin1()};
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fixed notation writes 1e21 as 1 and 21 zeros, with no exponent. The longest doubles need
        // fewer than 330 characters, so the buffer holds any of them.
        char digits[400];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, value.toDouble(), std::chars_format::fixed);
        return Bound{QByteArray(digits, written.ptr - digits)};
    }
    case QMetaType::QDate:
        return Bound{value.toDate().toString(Qt::ISODate).toLatin1()};
    case QMetaType::QDateTime:
        // A moment, as Qt's driver writes one.
        return Bound{value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1(), false,
                     TimestampTzType};
    case QMetaType::QByteArray:
        // Sent in binary, the bytes need no escaping, but their type must then be named.
        return Bound{value.toByteArray(), false, ByteaType, 1};
    default:
        return Bound{value.toString().toUtf8()};
    }
}

// A failure libpq reports, worded from its SQLSTATE; on a session the
// server ended it is the session's loss.
DatabaseError errorOf(const PGresult *result, PGconn *conn)
{
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    // A result may carry no message of its own; the connection's then stands in.
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const DatabaseError failed(QString::fromLatin1(state ? state : ""), text);
    return PQstatus(conn) == CONNECTION_OK ? failed : DatabaseError::sessionLost(failed);
}

// libpq takes no new command until PQgetResult() has returned null, so the remaining results are
// read and thrown away.
void discardResults(PGconn *conn)
{
    while (PGresult *result = PQgetResult(conn))
        PQclear(result);
}

// A decimal without the zeros its scale pads it with: 1000000.0000 shows
// as 1000000, 2.5000 as 2.5.
qsizetype decimalSize(const char *text, qsizetype size)
{
    // Without a point the zeros count: 1000 must stay 1000.
    if (!std::memchr(text, '.', std::size_t(size)))
        return size;
    // The point found above stops this loop at the latest, so it cannot run off the front.
    while (text[size - 1] == '0')
        --size;
    return text[size - 1] == '.' ? size - 1 : size;
}

// A date-time to the second, as dates and times are shown everywhere.
qsizetype dateTimeSize(const char *text, qsizetype size)
{
    // "2024-05-01 10:20:30.123456" is cut to its first 19 characters.
    const void *fraction = std::memchr(text, '.', std::size_t(size));
    return fraction ? static_cast<const char *>(fraction) - text : size;
}

// How Qt's driver reads a column of the type.
ResultRows::Kind kindOf(Oid type)
{
    switch (type) {
    case BoolType:
        return ResultRows::Kind::BoolText;
    case ByteaType:
        return ResultRows::Kind::Blob;
    case Int8Type:
        return ResultRows::Kind::Int64Text;
    case Int2Type:
    case Int4Type:
        return ResultRows::Kind::Int32Text;
    case NumericType:
    case Float4Type:
    case Float8Type:
        return ResultRows::Kind::RealText;
    case DateType:
        return ResultRows::Kind::DateText;
    case TimeType:
    case TimeTzType:
        return ResultRows::Kind::TimeText;
    case TimestampType:
    case TimestampTzType:
        return ResultRows::Kind::DateTimeText;
    default:
        return ResultRows::Kind::Text;
    }
}

} // namespace

PgCursor::PgCursor(SqlConnection *connection)
    : m_connection(connection)
    , m_closing(QObject::connect(connection, &SqlConnection::closing, connection, [this] { finish(); }))
{
}

PgCursor::~PgCursor()
{
    QObject::disconnect(m_closing);
    finish();
}

void PgCursor::open(const QString &sql, const QVariantMap &params)
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    // Ends the previous read first, as its pending results would block the session.
    finish();
    m_connection->readyForStatement();
    // The named parameters are parsed and numbered again only when the text changes.
    if (sql != m_sql) {
        m_parameters = NamedParameters(sql);
        m_numbered = m_parameters.numbered().toUtf8();
        m_sql = sql;
    }
    try {
        // One retry is possible here because no row has been handed out yet; a failure in a later
        // next() goes to the caller, since running again would repeat rows.
        start(params);
    } catch (const DatabaseError &) {
        // A read may run again on a connection that went away under it.
        if (!m_connection->reconnectAfterFailure())
            throw;
        start(params);
    }
}

void PgCursor::start(const QVariantMap &params)
{
    // Looked up at every start, so that the retry after a reconnect uses the new session.
    PGconn *conn = pgConnectionOf(m_connection->database());
    if (!conn)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    // What a statement run on the session before left unread goes first,
    // as Qt's driver does.
    discardResults(conn);

    const QStringList &names = m_parameters.names();
    // Every parameter begins as NULL and stays so when params lacks it; a key the statement does
    // not name is passed over.
    std::vector<Bound> values(std::size_t(names.size()), Bound{{}, true});
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const int index = m_parameters.indexOf(it.key());
        if (index >= 0)
            values[std::size_t(index)] = bound(it.value());
    }
    // libpq wants parallel arrays. The pointers lead into values, which must stay unchanged until
    // the statement is sent.
    std::vector<const char *> data;
    std::vector<int> sizes, formats;
    std::vector<Oid> types;
    for (const Bound &value : values) {
        // A null pointer means NULL, while an empty string has a valid pointer and stays an empty
        // string.
        data.push_back(value.null ? nullptr : value.data.constData());
        sizes.push_back(int(value.data.size()));
        formats.push_back(value.format);
        types.push_back(value.type);
    }
    // The closing 0 asks for results as text, blobs included, which is why appendRow() has to
    // unescape those.
    if (!PQsendQueryParams(conn, m_numbered.constData(), int(values.size()), types.data(), data.data(),
                           sizes.data(), formats.data(), 0))
        throw errorOf(nullptr, conn);
    m_conn = conn;
    // Takes effect only between sending and the first PQgetResult(); without it libpq would gather
    // the whole result in memory.
    if (!PQsetSingleRowMode(conn)) {
        finish();
        throw DatabaseError(QStringLiteral("无法逐行读取查询结果"));
    }
    // An empty m_shown tells fetch() that the columns are still to be taken.
    m_shown.clear();
    m_names.clear();
    m_kinds.clear();
    // The first result tells whether the statement runs at all.
    m_rowAhead = fetch();
}

bool PgCursor::next()
{
    // The row start() fetched is already in m_row; the flag is cleared so that it counts once.
    if (std::exchange(m_rowAhead, false))
        return true;
    return m_conn && fetch();
}

bool PgCursor::fetch()
{
    PQclear(m_row);
    m_row = PQgetResult(m_conn);
    if (!m_row) {
        m_conn = nullptr;
        return false;
    }
    switch (PQresultStatus(m_row)) {
    // In single-row mode each row is a result of its own, and a result without rows marks the end.
    case PGRES_SINGLE_TUPLE:
        if (m_shown.empty())
            takeColumns(m_row);
        return true;
    case PGRES_TUPLES_OK: // the end, or no row at all
        // A read without rows still gets its column names and kinds, from the closing result.
        if (m_shown.empty())
            takeColumns(m_row);
        finish();
        return false;
    default: {
        // Built before finish(), which frees the result and lets go of the connection it reads.
        const DatabaseError failed = errorOf(m_row, m_conn);
        finish();
        throw failed;
    }
    }
}

void PgCursor::takeColumns(const PGresult *result)
{
    const int fields = PQnfields(result);
    m_shown.reserve(std::size_t(fields));
    for (int f = 0; f < fields; ++f) {
        m_names << QString::fromUtf8(PQfname(result, f));
        m_kinds.push_back(kindOf(PQftype(result, f)));
        switch (PQftype(result, f)) {
        case NumericType:
            m_shown.push_back(Shown::Decimal);
            break;
        case Float4Type:
        case Float8Type:
            m_shown.push_back(Shown::Float);
            break;
        // The type with a time zone is not shortened: its zone follows the fraction and would be
        // cut off with it.
        case TimestampType:
            m_shown.push_back(Shown::DateTime);
            break;
        default:
            m_shown.push_back(Shown::AsSent);
        }
    }
}

void PgCursor::appendRow(RowPage::Builder &page) const
{
    const int fields = int(m_shown.size());
    for (int f = 0; f < fields; ++f) {
        const qsizetype size = PQgetlength(m_row, 0, f);
        // A NULL has length 0, so only an empty value needs the second question, which tells it
        // from an empty string.
        if (size == 0 && PQgetisnull(m_row, 0, f)) {
            page.endValue(f);
            continue;
        }
        const char *text = PQgetvalue(m_row, 0, f);
        switch (m_shown[std::size_t(f)]) {
        case Shown::Decimal:
            page.addText(text, decimalSize(text, size));
            break;
        case Shown::DateTime:
            page.addText(text, dateTimeSize(text, size));
            break;
        case Shown::Float: {
            double number = 0;
            // Parsed so that the page writes the number in its own way; text that does not parse
            // goes as sent.
            if (std::from_chars(text, text + size, number).ec == std::errc())
                page.addNumber(number);
            else
                page.addText(text, size);
            break;
        }
        case Shown::AsSent:
            page.addText(text, size);
        }
        // The server reads its own text back as the same value.
        page.endValue(f, page.isSortField(f) ? QVariant(QString::fromUtf8(text, size)) : QVariant());
    }
    page.endRow();
}

FieldType PgCursor::fieldType(int field) const
{
    return fieldTypeOf(ResultRows::metaTypeOf(m_kinds.at(std::size_t(field))));
}

void PgCursor::appendRow(ResultRows &rows) const
{
    const int fields = int(m_kinds.size());
    for (int f = 0; f < fields; ++f) {
        const ResultRows::Kind kind = m_kinds[std::size_t(f)];
        if (PQgetisnull(m_row, 0, f)) {
            rows.addNull(kind);
            continue;
        }
        const char *text = PQgetvalue(m_row, 0, f);
        if (kind != ResultRows::Kind::Blob) {
            // Passed on whole, without the shortening the page gets: 2.5000 stays 2.5000.
            rows.add(kind, text, PQgetlength(m_row, 0, f));
            continue;
        }
        std::size_t size = 0;
        // Turns the text \x4869 back into the two bytes 48 and 69, in memory that libpq allocates
        // and PQfreemem() must release.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        if (!bytes)
            throw DatabaseError(QStringLiteral("内存不足，无法读取查询结果"));
        rows.add(kind, reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
    }
}

void PgCursor::cancel()
{
    // PostgreSQL aborts the whole transaction when a statement in it is cancelled, so inside one
    // the read is left to run.
    if (!m_conn || !m_connection || m_connection->inTransaction())
        return;
    // Only asks the server to stop: the read stays open, and its results still have to be fetched
    // or drained.
    if (PGcancel *request = PQgetCancel(m_conn)) {
        char error[256];
        PQcancel(request, error, sizeof error);
        PQfreeCancel(request);
    }
}

// Safe to repeat, as m_conn is emptied before the drain. The column names and kinds stay, so they
// can be asked for after the last row.
void PgCursor::finish()
{
    m_rowAhead = false;
    PQclear(m_row); // harmless on null
    m_row = nullptr;
    if (PGconn *conn = std::exchange(m_conn, nullptr))
        discardResults(conn);
}

} // namespace Vel

// C linkage keeps the name plain, so it can be looked up in the loaded library; the new cursor is
// the caller's to delete.
extern "C" Q_DECL_EXPORT Vel::RowCursor *createPgCursor(Vel::SqlConnection *connection)
{
    return new Vel::PgCursor(connection);
}
