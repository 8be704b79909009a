/*
 * Runs SQL text that is itself stored as data, after checking that it is one query and while the
 * connection refuses writes. open() first has isSingleSelect() judge the text that codeOf() leaves
 * once comments and quoted parts are out of the way. It then holds a ReadOnlyScope around the
 * query's own open(), so the scope's destructor undoes the read-only state whether that call
 * returns or throws.
 */
#include "StoredSelect.h"

#include "DatabaseError.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Vel {

namespace {

// The statement with its comments turned into blanks and each quoted text or
// name into an empty pair of its quotes, so that only the code is left to
// look at.
QString codeOf(const QString &sql)
{
    QString code;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            ++i;
            // A doubled quote stands for one quote inside the text and is stepped over as a pair.
            // In 'it''s' the scan passes the two middle quotes together and stops at the last one.
            // Without a closing quote it runs to the end of sql.
            while (i < n && !(sql.at(i) == c && (i + 1 >= n || sql.at(i + 1) != c)))
                i += sql.at(i) == c ? 2 : 1;
            code += c;
            code += c;
            ++i;
        } else if (sql.mid(i, 2) == u"--") {
            // The line break itself is not skipped; the next round copies it as code.
            i = sql.indexOf(u'\n', i);
            i = i < 0 ? n : i;
            code += u' ';
        } else if (sql.mid(i, 2) == u"/*") {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            code += u' ';
        } else {
            code += c;
            ++i;
        }
    }
    return code;
}

void run(const SqlConnection &connection, const QString &sql)
{
    QSqlQuery q(connection.database());
    if (!q.exec(sql))
        throw DatabaseError(q.lastError());
}

// Keeps the connection from writing while it lives.
class ReadOnlyScope
{
public:
    // Whether a transaction was already running is noted here, before this scope starts one,
    // because the destructor must choose the matching way back.
    explicit ReadOnlyScope(SqlConnection &connection)
        : m_connection(connection)
        , m_savepoint(connection.inTransaction())
    {
        if (connection.dialect() == SqlDialect::SQLite) {
            run(connection, QStringLiteral("PRAGMA query_only = 1"));
        } else if (m_savepoint) {
            run(connection, QStringLiteral("SAVEPOINT velmora_stored_select"));
            // SET LOCAL inside the savepoint is undone by rolling back to it, so the caller's
            // transaction gets its former mode back.
            run(connection, QStringLiteral("SET LOCAL transaction_read_only = on"));
        } else {
            connection.beginTransaction();
            run(connection, QStringLiteral("SET TRANSACTION READ ONLY"));
        }
    }

    ~ReadOnlyScope()
    {
        try {
            if (m_connection.dialect() == SqlDialect::SQLite) {
                run(m_connection, QStringLiteral("PRAGMA query_only = 0"));
            } else if (m_savepoint) {
                run(m_connection, QStringLiteral("ROLLBACK TO SAVEPOINT velmora_stored_select"));
                // Rolling back to a savepoint leaves it defined, so it still has to be released.
                run(m_connection, QStringLiteral("RELEASE SAVEPOINT velmora_stored_select"));
            } else {
                m_connection.rollback();
            }
        } catch (const DatabaseError &) {
            // The connection is gone; nothing is left to undo.
        }
    }

    ReadOnlyScope(const ReadOnlyScope &) = delete;
    ReadOnlyScope &operator=(const ReadOnlyScope &) = delete;

private:
    SqlConnection &m_connection;
    const bool m_savepoint;
};

} // namespace

bool StoredSelect::isSingleSelect(const QString &sql)
{
    QString code = codeOf(sql).trimmed();
    // Blanks may stand between trailing semicolons: "SELECT 1; ;" becomes "SELECT 1;" and then
    // "SELECT 1". A semicolon left after that separates two statements.
    while (code.endsWith(u';'))
        code = code.chopped(1).trimmed();
    if (code.contains(u';'))
        return false;
    // A leading WITH is a query too; the read-only run refuses any write in it.
    static const QRegularExpression select(QStringLiteral("^(select|with)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(code).hasMatch();
}

void StoredSelect::open(SqlQuery &query)
{
    if (!isSingleSelect(query.sql()))
        throw DatabaseError(QStringLiteral("数据库中保存的语句不是单条 SELECT 查询，未执行"));
    SqlConnection *connection = query.connection();
    if (!connection || !connection->isOpen())
        throw DatabaseError(QStringLiteral("数据库连接未打开"));
    const ReadOnlyScope readOnly(*connection);
    query.open();
}

} // namespace Vel
