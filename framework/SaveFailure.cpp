/*
 * Turns an exception from a save or delete into a message for the user, and sorts database errors
 * for callers that react to them. message() goes by the exception's type and asks causeOf() about
 * database errors; causeOf() tells SQLite codes from PostgreSQL states by their form and passes
 * each to its own lookup. A server code found in neither still gets a message that quotes it.
 * isTransient() and mayBeDuplicate() compare the code directly and build no text.
 */
#include "SaveFailure.h"

#include "SaveTransaction.h"

#include <platform/DatabaseError.h>

#include <QHash>

namespace {

// SQLite reports extended result codes (the primary code in the low byte);
// PostgreSQL reports SQLSTATE, five characters whose first two are its class.
QString sqliteCause(int extended)
{
    // Extended codes come first because they say more than the primary one: 2067 & 0xff is 19, so
    // the second switch alone would report a duplicate as a general constraint failure.
    switch (extended) {
    case 1555: // primary key
    case 2067: // unique
        return QStringLiteral("有字段的值与已有的记录重复，而它必须唯一。");
    case 1299:
        return QStringLiteral("有必填的字段是空的。");
    case 787:
        return QStringLiteral("记录引用的资料不存在，或仍被其他记录引用。");
    }
    // An extended code without a case above falls back to its primary code: 517 & 0xff is 5 and
    // reads as busy.
    switch (extended & 0xff) {
    case 13: // full
        return QStringLiteral("数据库磁盘已满。请联系管理员腾出磁盘空间后再试。");
    case 5: // busy
    case 6: // locked
        return QStringLiteral("数据库正忙：他人正在保存，等待超时。请稍后再试。");
    case 8: // read-only
    case 23: // auth
        return QStringLiteral("数据库不允许写入（只读或没有权限）。请联系管理员。");
    case 10: // I/O error
        return QStringLiteral("数据库文件读写出错（磁盘或文件系统故障）。请联系管理员。");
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
    return {};
}

QString postgresCause(const QString &state)
{
    static const QHash<QString, QString> causes{
        {QStringLiteral("53100"), QStringLiteral("数据库磁盘已满。请联系管理员腾出磁盘空间后再试。")},
        {QStringLiteral("53200"), QStringLiteral("数据库服务器内存不足。请稍后再试或联系管理员。")},
        {QStringLiteral("53300"), QStringLiteral("数据库服务器的连接数已满。请稍后再试或联系管理员。")},
        {QStringLiteral("40001"), QStringLiteral("他人正在同时保存同一记录。请稍后再试。")},
        {QStringLiteral("40P01"), QStringLiteral("他人正在同时保存同一记录。请稍后再试。")},
        {QStringLiteral("55P03"), QStringLiteral("记录正被他人保存，等待超时。请稍后再试。")},
        {QStringLiteral("57014"), QStringLiteral("数据库处理超时。请稍后再试。")},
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
    const auto cause = causes.constFind(state.toUpper());
    if (cause != causes.cend())
        return *cause;
    // States without an entry of their own are judged by prefix, so 08006 counts as a lost
    // connection and 53400 as a lack of resources. The exact lookup must come first, or 53100
    // would lose its text about the full disk.
    if (state.startsWith(u"08") || state.startsWith(u"57P"))
        return QStringLiteral("与数据库的连接断开了。请检查网络后再试。");
    if (state.startsWith(u"53"))
        return QStringLiteral("数据库服务器资源不足。请稍后再试或联系管理员。");
    return {};
}

bool isSqliteCode(const QString &code)
{
    bool ok = false;
    code.toInt(&ok);
    // Both kinds can be all digits, so length decides: "2067" is taken as SQLite's, while "23505"
    // has five characters and is a SQLSTATE.
    return ok && code.size() < 5;
}

} // namespace

QString SaveFailure::causeOf(const Vel::DatabaseError &error)
{
    // The empty result makes message() fall back to the error's own text.
    if (!error.fromServer())
        return {};
    const QString code = error.nativeCode().trimmed();
    // Without a code the driver lost the session before the server answered.
    if (code.isEmpty())
        return QStringLiteral("与数据库的连接断开了。请检查网络后再试。");
    QString cause = isSqliteCode(code) ? sqliteCause(code.toInt()) : postgresCause(code);
    if (cause.isEmpty())
        cause = QStringLiteral("数据库拒绝了这次操作（错误代码 %1）。请联系管理员。").arg(code);
    return cause;
}

bool SaveFailure::isTransient(const Vel::DatabaseError &error)
{
    const QString code = error.nativeCode().toUpper();
    // 40001 is a serialization failure and 40P01 a deadlock; PostgreSQL aborts the transaction in
    // both cases, so a retry has to repeat all of it, not just the last statement.
    return error.fromServer() && (code == u"40001" || code == u"40P01");
}

bool SaveFailure::mayBeDuplicate(const Vel::DatabaseError &error)
{
    const QString code = error.nativeCode().trimmed();
    // 19 is SQLite's bare constraint code, which also covers empty or invalid values, so a true
    // result is only a possibility.
    return error.fromServer() && (code == u"19" || code == u"1555" || code == u"2067" || code == u"23505");
}

QString SaveFailure::message(const std::exception &error, Action action)
{
    const QString leadIn = action == Action::Save ? QStringLiteral("未能保存：") : QStringLiteral("未能删除：");
    // A refusal is shown as worded, without the lead-in.
    if (const auto *refused = dynamic_cast<const SaveTransaction::Refused *>(&error))
        return refused->message();
    if (const auto *database = dynamic_cast<const Vel::DatabaseError *>(&error)) {
        const QString cause = causeOf(*database);
        return leadIn + (cause.isEmpty() ? database->message() : cause);
    }
    if (const auto *own = dynamic_cast<const Vel::VelmoraError *>(&error))
        return leadIn + own->message();
    return leadIn + QStringLiteral("程序内部错误。请联系管理员。");
}
