/*
 * Reads the ini file in one go, picks a single value out of its lines and has it parsed once, so
 * that an unusable file fails here. read() and valueOf() throw errors with the detail alone;
 * connectionString() catches them and adds the path.
 */
#include "StorelinkFile.h"

#include <platform/connection/ConnectionSettings.h>
#include <platform/core/DatabaseError.h>

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace {

// Both names are in lower case because valueOf() lowers what it reads before comparing.
const QString section = QStringLiteral("storelink");
const QString key = QStringLiteral("connectionstring");

} // namespace

QString StorelinkFile::connectionString(const QString &path)
{
    try {
        const QString value = valueOf(read(path));
        // Parsed only for the exception it may throw; the text itself is returned unchanged.
        Vel::ConnectionSettings::parse(value);
        return value;
    } catch (const Vel::DatabaseError &e) {
        throw Vel::DatabaseError(QStringLiteral("配置文件 %1 无法使用：%2").arg(path, e.message()));
    }
}

QString StorelinkFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Vel::DatabaseError(QStringLiteral("无法读取（%1）").arg(file.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder's call gives a lazy object. Storing it as a QString does the conversion, which
    // has to come before hasError().
    const QString text = utf8(file.readAll());
    if (utf8.hasError())
        throw Vel::DatabaseError(QStringLiteral("不是 UTF-8 编码的文本"));
    return text;
}

// The value of [Storelink] ConnectionString; section and key names in any
// letter case, blank lines and lines starting with ";" or "#" ignored.
QString StorelinkFile::valueOf(const QString &text)
{
    QString current;
    // Optional, so that a missing key, an empty value and a repeated key can be told apart.
    std::optional<QString> value;
    const QStringList lines = text.split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines.at(number).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Refuses a line without "=" (-1) and one with an empty name (0), in sections that are
        // otherwise skipped too.
        if (eq <= 0)
            throw Vel::DatabaseError(QStringLiteral("第 %1 行不是“名称=值”的形式").arg(number + 1));
        if (current != section)
            continue;
        const QString name = line.left(eq).trimmed();
        if (name.toLower() != key)
            throw Vel::DatabaseError(QStringLiteral("第 %1 行的项“%2”不认识（应为 ConnectionString）").arg(number + 1).arg(name));
        if (value)
            throw Vel::DatabaseError(QStringLiteral("第 %1 行又一次给出了 ConnectionString").arg(number + 1));
        // Only the first "=" divides the line: ConnectionString=Provider=SQLite;Data Source=a.db
        // gives Provider=SQLite;Data Source=a.db.
        value = unquoted(line.mid(eq + 1).trimmed());
    }
    if (!value)
        throw Vel::DatabaseError(QStringLiteral("没有 [Storelink] 节的 ConnectionString 项"));
    if (value->isEmpty())
        throw Vel::DatabaseError(QStringLiteral("ConnectionString 是空的"));
    return *value;
}

// A value in double quotes, as Qt's settings write one that holds ";",
// loses its quotes and the backslashes before a quote or a backslash.
QString StorelinkFile::unquoted(const QString &value)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    QString inner;
    const QString quoted = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        // Skips the escaping backslash and takes the next character as it is; a backslash before
        // anything else, or at the end, stays.
        if (quoted.at(i) == u'\\' && i + 1 < quoted.size() && (quoted.at(i + 1) == u'"' || quoted.at(i + 1) == u'\\'))
            ++i;
        inner += quoted.at(i);
    }
    return inner;
}
