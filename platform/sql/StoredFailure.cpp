/*
 * Turns a database error into one Chinese sentence for the clerk. The dialect picks one of two
 * classifiers, which look at the native code first and then search the server's message for the
 * offending name. Each returns a sentence fragment, falling back to a general failure when nothing
 * more exact matches, and the public function wraps it in a shared opening and full stop.
 */
#include "StoredFailure.h"

#include <platform/core/DatabaseError.h>

#include <QRegularExpression>

namespace Vel {

namespace {

// These are predicates without subject or full stop, because text() supplies both; %1 takes the
// name cut from the server's message.
const QString wrote = QStringLiteral("试图修改数据或锁定记录，已拒绝（保存的语句只能读取）");
const QString memory = QStringLiteral("需要的内存太多，已取消");
const QString syntaxNear = QStringLiteral("有语法错误（在“%1”附近）");
const QString syntaxEnd = QStringLiteral("有语法错误（语句不完整）");
const QString function = QStringLiteral("调用了不存在的函数 %1");
const QString column = QStringLiteral("引用了不存在的字段 %1");
const QString table = QStringLiteral("引用了不存在的表 %1");
const QString failed = QStringLiteral("执行失败");

// The first capture of pattern in text, or empty.
QString captured(const QString &text, const char *pattern)
{
    // Without a match this is empty, which callers read as "try the next case".
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).captured(1);
}

// PostgreSQL names each refusal by its SQLSTATE.
QString postgresReason(const QString &code, const QString &text, const QString &closing)
{
    // 0A000 covers any unsupported feature, so the message must also show that a WITH clause tried
    // to write.
    if (code == u"25006" || (code == u"0A000" && text.contains(u"data-modifying")))
        return wrote;
    if (code == u"53200" || code == u"54000")
        return memory;
    QString name;
    if (code == u"42601") {
        // libpq shows the line where the error is.
        if (!closing.isEmpty() && text.contains(QStringLiteral(": ") + closing))
            return syntaxEnd;
        // The closing line has to be tested before this, or the clerk would be told of a
        // parenthesis that belongs to the surrounding check.
        if (!(name = captured(text, "at or near \"(.*)\"")).isEmpty())
            return syntaxNear.arg(name);
        if (text.contains(u"at end of input"))
            return syntaxEnd;
    }
    if (code == u"42883" && !(name = captured(text, "function ([^\\s(]+)\\(")).isEmpty())
        return function.arg(name);
    // The quotes are optional: both column "total" and column a.total are recognised.
    if (code == u"42703" && !(name = captured(text, "column \"?([^\"\\s]+)\"? does not exist")).isEmpty())
        return column.arg(name);
    if (code == u"42P01" && !(name = captured(text, "relation \"([^\"]+)\" does not exist")).isEmpty())
        return table.arg(name);
    return failed;
}

// SQLite by its primary result code, and by the words of its message where
// that code is the general SQLITE_ERROR.
QString sqliteReason(const QString &code, const QString &text)
{
    constexpr int readOnly = 8;
    constexpr int noMemory = 7;
    // The low byte drops the extended part: 264 & 0xff is 8, still read-only.
    const int primary = code.toInt() & 0xff;
    if (primary == readOnly)
        return wrote;
    if (primary == noMemory)
        return memory;
    QString name;
    if (!(name = captured(text, "near \"(.*)\": syntax error")).isEmpty()
        || !(name = captured(text, "unrecognized token: \"(.*)\"")).isEmpty())
        return syntaxNear.arg(name);
    if (text.contains(u"incomplete input"))
        return syntaxEnd;
    if (!(name = captured(text, "no such function: (\\S+)")).isEmpty())
        return function.arg(name);
    if (!(name = captured(text, "no such column: (\\S+)")).isEmpty())
        return column.arg(name);
    if (!(name = captured(text, "no such table: (\\S+)")).isEmpty())
        return table.arg(name);
    return failed;
}

} // namespace

QString StoredFailure::text(const DatabaseError &error, SqlDialect dialect, const QString &closing)
{
    const QString reason = dialect == SqlDialect::PostgreSQL ? postgresReason(error.nativeCode(), error.serverText(), closing)
                                                             : sqliteReason(error.nativeCode(), error.serverText());
    return QStringLiteral("数据库中保存的语句") + reason + u'。';
}

} // namespace Vel
