/*
 * Turns a database's error code into a sentence for the user and keeps the raw code and text
 * beside it. An error from Qt runs through three constructors: one extracts code and text, the
 * next finds the cause and logs, the last stores. The shape of the code alone decides whether
 * SQLite's or PostgreSQL's table is asked, so no connection is needed here.
 */
#include "DatabaseError.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSqlError>

namespace Vel {

namespace {

Q_LOGGING_CATEGORY(databaseLog, "velmora.database")

const QString busyMessage = QStringLiteral("数据库正忙：他人正在保存，等待超时。请稍后再试。");
const QString fullMessage = QStringLiteral("数据库磁盘已满。请联系管理员腾出磁盘空间后再试。");

// SQLite reports extended result codes (the primary code in the low byte).
QString sqliteCause(int extended)
{
    // Extended codes are matched whole first, because the low byte alone loses the detail: 2067 is
    // 8 * 256 + 19, and would otherwise get only the general constraint text of case 19.
    switch (extended) {
    case 1555: // primary key
    case 2067: // unique
        return QStringLiteral("有字段的值与已有的记录重复，而它必须唯一。");
    case 1299:
        return QStringLiteral("有必填的字段是空的。");
    case 787:
        return QStringLiteral("记录引用的资料不存在，或仍被其他记录引用。");
    }
    // Other extended codes fall back to their primary code: 2570 & 0xff is 10, an I/O error.
    switch (extended & 0xff) {
    case 13: // full
        return fullMessage;
    case 5: // busy
    case 6: // locked
        return busyMessage;
    case 8: // read-only
    case 23: // auth
        return QStringLiteral("数据库不允许写入（只读或没有权限）。请联系管理员。");
    case 10: // I/O error
        return QStringLiteral("读写数据库文件出错（磁盘或文件系统故障）。请联系管理员。");
    case 14: // cannot open
        return QStringLiteral("无法打开数据库文件（没有权限或磁盘故障）。请联系管理员。");
    case 11: // corrupt
    case 26: // not a database
        return QStringLiteral("数据库文件已损坏。请联系管理员。");
    case 18: // too big
        return QStringLiteral("有字段的内容太长，数据库无法保存。请缩短后再试。");
    case 19: // constraint
        return QStringLiteral("有字段的值不符合数据库的规则（重复、为空或引用的资料不存在）。");
    case 20: // mismatch
        return QStringLiteral("有字段的值类型不对。");
    }
    // Empty means no known cause; causeOf then puts the code itself into the message.
    return {};
}

// PostgreSQL reports SQLSTATE, five characters whose first two are its class.
QString postgresCause(const QString &state)
{
    static const QHash<QString, QString> causes{
        {QStringLiteral("53100"), fullMessage},
        {QStringLiteral("53200"), QStringLiteral("数据库服务器内存不足。请稍后再试或联系管理员。")},
        {QStringLiteral("53300"), QStringLiteral("数据库服务器的连接数已满。请稍后再试或联系管理员。")},
        {QStringLiteral("40001"), QStringLiteral("他人正在同时保存同一记录。请稍后再试。")},
        {QStringLiteral("40P01"), QStringLiteral("他人正在同时保存同一记录。请稍后再试。")},
        {QStringLiteral("55P03"), busyMessage},
        {QStringLiteral("57014"), QStringLiteral("数据库处理超时。请稍后再试。")},
        {QStringLiteral("57P03"), DatabaseError::ServerNotReadyMessage},
        {QStringLiteral("25P03"), DatabaseError::LostMessage},
        {QStringLiteral("23505"), QStringLiteral("有字段的值与已有的记录重复，而它必须唯一。")},
        {QStringLiteral("23502"), QStringLiteral("有必填的字段是空的。")},
        {QStringLiteral("23503"), QStringLiteral("记录引用的资料不存在，或仍被其他记录引用。")},
        {QStringLiteral("23514"), QStringLiteral("有字段的值不符合数据库的规则。")},
        {QStringLiteral("54000"), QStringLiteral("有字段的内容太长，数据库无法为它建立索引（例如编号或名称过长）。请缩短后再试。")},
        {QStringLiteral("22001"), QStringLiteral("有字段的内容太长，超出了数据库允许的长度。请缩短后再试。")},
        {QStringLiteral("22003"), QStringLiteral("有数值超出了数据库允许的范围。")},
        {QStringLiteral("22007"), QStringLiteral("有日期不是有效的日期。")},
        {QStringLiteral("22008"), QStringLiteral("有日期不是有效的日期。")},
        {QStringLiteral("22P02"), QStringLiteral("有字段的值格式不对。")},
        {QStringLiteral("25006"), QStringLiteral("数据库不允许写入（只读）。请联系管理员。")},
        {QStringLiteral("42501"), QStringLiteral("数据库帐号没有写入权限。请联系管理员。")},
    };
    // Exact states go before the class prefixes: 57P03 must give the not-ready text although it
    // also starts with 57P, and 53100 the full-disk text rather than the general one for 53.
    const auto cause = causes.constFind(state.toUpper());
    if (cause != causes.cend())
        return *cause;
    // Connection failures, and the server ending the session (an
    // administrator, a shutdown, a crash).
    if (state.startsWith(u"08") || state.startsWith(u"57P"))
        return DatabaseError::LostMessage;
    if (state.startsWith(u"53"))
        return QStringLiteral("数据库服务器资源不足。请稍后再试或联系管理员。");
    return {};
}

// Being a number is not enough, since 23505 is one too. A SQLSTATE has five characters, so the
// length check sends 2067 to SQLite's table and 23505 to PostgreSQL's.
bool isSqliteCode(const QString &code)
{
    bool ok = false;
    code.toInt(&ok);
    return ok && code.size() < 5;
}

// Falls back to Qt's combined text when the database itself said nothing, so the log still has
// something to show.
QString driverText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace

const QString DatabaseError::LostMessage =
    QStringLiteral("与数据库服务器的连接中断了。请稍后再试；如果一再出现，请检查网络或联系管理员。");
const QString DatabaseError::ServerNotReadyMessage = QStringLiteral("数据库服务器正在启动或关闭，请稍后再试。");

DatabaseError::DatabaseError(const QSqlError &error)
    : DatabaseError(error.nativeErrorCode().trimmed(), driverText(error))
{
}

// Logs here, once the cause is found, because the user's message leaves the server's text out.
DatabaseError::DatabaseError(const QString &nativeCode, const QString &serverText)
    : DatabaseError(causeOf(nativeCode), nativeCode, serverText)
{
    qCWarning(databaseLog).noquote() << QStringLiteral("数据库报错（代码 %1）：%2")
                                            .arg(nativeCode.isEmpty() ? QStringLiteral("无") : nativeCode, serverText);
}

DatabaseError::DatabaseError(const QString &message, const QString &nativeCode, const QString &serverText)
    : VelmoraError(message)
    , m_fromServer(true)
    , m_nativeCode(nativeCode)
    , m_serverText(serverText)
{
}

DatabaseError::~DatabaseError() = default;

// Goes straight to the storing constructor, so a failure already logged when it was built is not
// logged a second time.
DatabaseError DatabaseError::sessionLost(const DatabaseError &failure)
{
    return DatabaseError(LostMessage, failure.m_nativeCode, failure.m_serverText);
}

QString DatabaseError::causeOf(const QString &nativeCode)
{
    const QString code = nativeCode.trimmed();
    if (code.isEmpty())
        return QStringLiteral("数据库出错，未能完成这次操作。详情已记入程序日志，请联系管理员。");
    const QString cause = isSqliteCode(code) ? sqliteCause(code.toInt()) : postgresCause(code);
    if (!cause.isEmpty())
        return cause;
    // SQLite's code 1, for example, has no entry above and ends here, with the 1 shown to the
    // user.
    return QStringLiteral("数据库拒绝了这次操作（错误代码 %1）。详情已记入程序日志，请联系管理员。").arg(code);
}

} // namespace Vel
