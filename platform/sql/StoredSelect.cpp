#include "StoredSelect.h"

#include "SqlLexer.h"
#include "SqlQuery.h"
#include "StoredFailure.h"
#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace Vel {

namespace {

using Tokens = QList<SqlToken>;

// PostgreSQL reads a backslash in a plain string by a setting of the server;
// a statement is judged under both readings.
QList<Tokens> readings(const QString &sql, SqlDialect dialect)
{
    QList<SqlLexer::Backslash> modes{SqlLexer::Backslash::Plain};
    if (dialect == SqlDialect::PostgreSQL)
        modes << SqlLexer::Backslash::Escapes;
    QList<Tokens> result;
    for (const SqlLexer::Backslash mode : modes) {
        const std::optional<Tokens> tokens = SqlLexer::tokens(sql, dialect, mode);
        if (!tokens)
            return {};
        result << *tokens;
    }
    return result;
}

bool singleSelectIn(Tokens tokens)
{
    while (!tokens.isEmpty() && tokens.constLast().isSymbol(u';'))
        tokens.removeLast();
    // A leading WITH is a query too; the read-only run refuses any write in it.
    const auto startsQuery = [](const SqlToken &t) {
        return t.kind == SqlToken::Kind::Word
            && (t.text.compare(u"select", Qt::CaseInsensitive) == 0 || t.text.compare(u"with", Qt::CaseInsensitive) == 0);
    };
    if (tokens.isEmpty() || !startsQuery(tokens.constFirst()))
        return false;
    // Balanced parentheses keep the statement whole inside the check that
    // PostgreSQL runs it in.
    int depth = 0;
    for (const SqlToken &t : std::as_const(tokens)) {
        if (t.isSymbol(u';'))
            return false;
        depth += t.isSymbol(u'(') ? 1 : t.isSymbol(u')') ? -1 : 0;
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

// The statement without its trailing semicolons and comments.
QString body(const QString &sql, SqlDialect dialect)
{
    Tokens tokens = *SqlLexer::tokens(sql, dialect);
    while (tokens.constLast().isSymbol(u';'))
        tokens.removeLast();
    return sql.left(tokens.constLast().end);
}

// PostgreSQL builds a row whole before it sends it, and the client holds it
// whole before it can count it; so the server measures each row as it
// would send it and refuses one beyond the limit. SQL has no call that
// raises an error, so the refusal is a cast that fails on a marked text.
const QString overLimitMark = QStringLiteral("velmora-row-over-limit");
const QString checkClosing = QStringLiteral(") as velmora_inner");

// The statement run for no rows, for its columns.
QString columnsOnly(const QString &sql)
{
    return QStringLiteral("select * from (\n%1\n%2 limit 0").arg(body(sql, SqlDialect::PostgreSQL), checkClosing);
}

// The longest text of a value of a fixed-size type (a number, a date, a
// moment): such columns are not measured, their room is kept.
constexpr qint64 fixedTextBytes = 64;

bool hasFixedSize(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Date || type == FieldType::DateTime;
}

QString quotedName(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The bytes of a row as sent: the texts of its columns, each measured
// where its name is unique, else the row's text as a whole (which is a
// little longer). Columns of a fixed size count by their longest text.
QString rowBytes(const QStringList &names, const QList<FieldType> &types, qint64 &fixedRoom)
{
    QStringList measured;
    for (int i = 0; i < names.size(); ++i) {
        if (names.count(names.at(i)) > 1)
            return QStringLiteral("octet_length(cast(velmora_row as text))");
        if (hasFixedSize(types.value(i, FieldType::Unknown)))
            fixedRoom += fixedTextBytes;
        else
            measured << QStringLiteral("coalesce(octet_length(cast(velmora_row.%1 as text)), 0)").arg(quotedName(names.at(i)));
    }
    return measured.join(QStringLiteral(" + "));
}

// sql inside the check; sql itself when no row of it can grow long. OFFSET
// 0 keeps the statement a step of its own, so that the check does not
// evaluate its columns a second time.
QString withRowLimit(const QString &sql, qint64 maxRowBytes, const QStringList &names, const QList<FieldType> &types)
{
    qint64 fixedRoom = 0;
    const QString bytes = rowBytes(names, types, fixedRoom);
    if (bytes.isEmpty())
        return sql;
    return QStringLiteral("select velmora_row.* from (select * from (\n%1\n%2 offset 0) as velmora_row\n"
                          "where case when %3 <= %4 then true\n"
                          "else cast('%5 ' || (%3) as integer) is null end")
        .arg(body(sql, SqlDialect::PostgreSQL), checkClosing, bytes, QString::number(maxRowBytes - fixedRoom),
             overLimitMark);
}

bool isRowOverLimit(const DatabaseError &e)
{
    return e.nativeCode() == u"22P02" && e.serverText().contains(overLimitMark);
}

// Functions that reach beyond the statement's own rows: other sessions,
// locks, sleeps, settings, sequences, files, extensions, or SQL text of
// their own.
bool isRefusedFunction(const QString &name)
{
    static const QStringList prefixes{QStringLiteral("pg_"), QStringLiteral("lo_"), QStringLiteral("dblink")};
    static const QStringList names{
        QStringLiteral("set_config"),     QStringLiteral("nextval"),       QStringLiteral("setval"),
        QStringLiteral("currval"),        QStringLiteral("lastval"),       QStringLiteral("txid_current"),
        QStringLiteral("ts_stat"),        QStringLiteral("ts_rewrite"),    QStringLiteral("load_extension"),
        QStringLiteral("fts3_tokenizer"),
    };
    const QString lower = name.toLower();
    return names.contains(lower) || lower.contains(u"_to_xml")
        || std::any_of(prefixes.cbegin(), prefixes.cend(), [&lower](const QString &p) { return lower.startsWith(p); });
}

// The first refused call of a reading, or empty. A name written with
// Unicode escapes cannot be judged and is refused as a call.
QString refusedCall(const Tokens &tokens)
{
    for (qsizetype k = 0; k + 1 < tokens.size(); ++k) {
        const SqlToken &t = tokens.at(k);
        const bool name = t.kind == SqlToken::Kind::Word || t.kind == SqlToken::Kind::QuotedName;
        if (name && tokens.at(k + 1).isSymbol(u'(') && (t.escaped || isRefusedFunction(t.text)))
            return t.text;
    }
    return {};
}

void run(SqlConnection &connection, const QString &sql)
{
    connection.readyForStatement();
    QSqlQuery q(connection.database());
    if (!q.exec(sql))
        throw DatabaseError(q.lastError());
}

int stopWhenExpired(void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

// Keeps the connection from writing, each statement within the deadline
// and, on SQLite, each value within its length, while it lives.
class GuardedScope
{
public:
    GuardedScope(SqlConnection &connection, const QDeadlineTimer &deadline, qint64 maxValueBytes)
        : m_connection(connection)
        , m_savepoint(connection.inTransaction())
    {
        if (connection.dialect() == SqlDialect::SQLite) {
            run(connection, QStringLiteral("PRAGMA query_only = 1"));
            m_sqlite = SqlConnection::sqliteHandle(connection.database());
            if (m_sqlite) {
                sqlite3_progress_handler(m_sqlite, 1000, stopWhenExpired, const_cast<QDeadlineTimer *>(&deadline));
                // The progress handler is not asked inside one function
                // call; the length limit stops a function building a huge value.
                m_lengthLimit = sqlite3_limit(m_sqlite, SQLITE_LIMIT_LENGTH,
                                              int(std::clamp<qint64>(maxValueBytes, 1, std::numeric_limits<int>::max())));
            }
            return;
        }
        if (m_savepoint) {
            run(connection, QStringLiteral("SAVEPOINT velmora_stored_select"));
            run(connection, QStringLiteral("SET LOCAL transaction_read_only = on"));
        } else {
            connection.beginTransaction();
            run(connection, QStringLiteral("SET TRANSACTION READ ONLY"));
        }
        // SET LOCAL ends with the transaction or the savepoint.
        run(connection, QStringLiteral("SET LOCAL statement_timeout = %1").arg(qMax<qint64>(1, deadline.remainingTime())));
    }

    ~GuardedScope()
    {
        try {
            if (m_connection.dialect() == SqlDialect::SQLite) {
                if (m_sqlite) {
                    sqlite3_progress_handler(m_sqlite, 0, nullptr, nullptr);
                    sqlite3_limit(m_sqlite, SQLITE_LIMIT_LENGTH, m_lengthLimit);
                }
                run(m_connection, QStringLiteral("PRAGMA query_only = 0"));
            } else if (m_savepoint) {
                run(m_connection, QStringLiteral("ROLLBACK TO SAVEPOINT velmora_stored_select"));
                run(m_connection, QStringLiteral("RELEASE SAVEPOINT velmora_stored_select"));
            } else {
                m_connection.rollback();
            }
        } catch (const DatabaseError &) {
            // The connection is gone; nothing is left to undo.
        }
    }

    GuardedScope(const GuardedScope &) = delete;
    GuardedScope &operator=(const GuardedScope &) = delete;

private:
    SqlConnection &m_connection;
    const bool m_savepoint;
    sqlite3 *m_sqlite = nullptr;
    int m_lengthLimit = 0;
};

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'g', 4);
}

} // namespace

bool StoredSelect::isSingleSelect(const QString &sql, SqlDialect dialect)
{
    const QList<Tokens> all = readings(sql, dialect);
    return !all.isEmpty() && std::all_of(all.cbegin(), all.cend(), [](const Tokens &t) { return singleSelectIn(t); });
}

QString StoredSelect::refusal(const QString &sql, SqlDialect dialect)
{
    if (!isSingleSelect(sql, dialect))
        return QStringLiteral("数据库中保存的语句不是单条 SELECT 查询，未执行");
    for (const Tokens &tokens : readings(sql, dialect)) {
        const QString call = refusedCall(tokens);
        if (!call.isEmpty())
            return QStringLiteral("数据库中保存的语句调用了不允许的函数 %1，未执行").arg(call);
    }
    return {};
}

void StoredSelect::open(SqlQuery &query)
{
    open(query, limitsOf(query));
}

void StoredSelect::open(SqlQuery &query, std::chrono::milliseconds timeout)
{
    Limits limits;
    limits.timeout = timeout;
    open(query, limits);
}

namespace {

// A query's own open as a stored statement's read.
class QueryReader final : public StoredSelect::Reader
{
public:
    explicit QueryReader(SqlQuery &query) : m_query(query) {}

    bool run(const QString &statement, qint64 maxBytes) override
    {
        return statement == m_query.sql() ? m_query.openWithin(maxBytes) : m_query.openAs(statement, maxBytes);
    }
    QStringList fieldNames() const override { return m_query.fieldNames(); }
    QList<FieldType> fieldTypes() const override
    {
        QList<FieldType> types;
        for (int i = 0; i < m_query.fieldCount(); ++i)
            types << m_query.fieldType(i);
        return types;
    }

private:
    SqlQuery &m_query;
};

} // namespace

StoredSelect::Limits StoredSelect::limitsOf(const SqlQuery &query)
{
    Limits limits;
    const std::chrono::milliseconds own = query.timeLimit();
    if (own.count() > 0)
        limits.timeout = own;
    return limits;
}

void StoredSelect::open(SqlQuery &query, const Limits &limits)
{
    SqlConnection *connection = query.connection();
    if (!connection)
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    QueryReader reader(query);
    read(*connection, query.sql(), limits, reader);
}

void StoredSelect::read(SqlConnection &connection, const QString &sql, const Limits &limits, Reader &reader)
{
    const QString refused = refusal(sql, connection.dialect());
    if (!refused.isEmpty())
        throw DatabaseError(refused);
    connection.readyForStatement();
    const QDeadlineTimer deadline(limits.timeout);
    const SqlDialect dialect = connection.dialect();
    bool within = true;
    try {
        const GuardedScope guard(connection, deadline, limits.maxValueBytes);
        QString statement = sql;
        if (dialect == SqlDialect::PostgreSQL) {
            // Measuring each column is far cheaper than the row's text as a whole.
            reader.run(columnsOnly(sql), limits.maxResultBytes);
            statement = withRowLimit(sql, limits.maxValueBytes, reader.fieldNames(), reader.fieldTypes());
        }
        within = reader.run(statement, limits.maxResultBytes);
    } catch (const DatabaseError &e) {
        if (dialect == SqlDialect::SQLite ? e.nativeCode() == QString::number(SQLITE_TOOBIG) : isRowOverLimit(e))
            throw DatabaseError(QStringLiteral("数据库中保存的语句产生了超过 %1 MB 的值，已取消")
                                    .arg(megabytes(limits.maxValueBytes)));
        if (deadline.hasExpired())
            throw DatabaseError(QStringLiteral("数据库中保存的语句在 %1 秒内没有完成，已取消")
                                    .arg(double(limits.timeout.count()) / 1000.0));
        // The database refused it; a lost link is told as it is.
        if (!e.fromServer() || e.nativeCode().isEmpty())
            throw;
        throw DatabaseError(StoredFailure::text(e, dialect, dialect == SqlDialect::PostgreSQL ? checkClosing : QString()));
    }
    if (!within)
        throw DatabaseError(QStringLiteral("数据库中保存的语句的结果超过 %1 MB，已停止读取")
                                .arg(megabytes(limits.maxResultBytes)));
}

} // namespace Vel
