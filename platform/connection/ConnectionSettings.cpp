/*
 * Turns a connection string into checked settings, or throws at the first thing wrong. parse()
 * works in two passes: it splits the parts and accepts keys known to either database, then lets
 * the provider decide which of those keys may stay and which are required. The provider may
 * therefore stand anywhere in the string. The accessors read the stored text without checking it
 * again.
 */
#include "ConnectionSettings.h"

#include <platform/core/DatabaseError.h>

#include <QRegularExpression>

namespace Vel {

namespace {

const QStringList &sqliteKeys()
{
    static const QStringList keys{QStringLiteral("provider"), QStringLiteral("data source")};
    return keys;
}

const QStringList &postgresKeys()
{
    static const QStringList keys{QStringLiteral("provider"), QStringLiteral("host"),
                                  QStringLiteral("port"),     QStringLiteral("database"),
                                  QStringLiteral("user id"),  QStringLiteral("service")};
    return keys;
}

QStringList allKeys()
{
    // "provider" is in both lists and so appears twice here, which does not matter to a lookup.
    return sqliteKeys() + postgresKeys();
}

} // namespace

ConnectionSettings ConnectionSettings::parse(const QString &connectionString)
{
    ConnectionSettings settings;
    // Messages name a part by its place only: a malformed part may hold a secret.
    const QStringList parts = connectionString.split(u';', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (part.isEmpty())
            continue;
        // Both a missing "=" (-1) and an empty name (0) are refused. The first "=" splits the
        // part, so a value may contain more of them, but not a semicolon.
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            throw DatabaseError(QStringLiteral("连接字符串格式错误：第 %1 项不是“名称=值”的形式").arg(i + 1));
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        // Checked before the list of known keys, so that a password gets a message saying where it
        // belongs instead of one about an unknown key.
        if (key == u"password" || key == u"pwd")
            throw DatabaseError(QStringLiteral("连接字符串不得包含密码；请把密码放在 PostgreSQL 的密码文件或服务文件中"));
        if (!allKeys().contains(key))
            throw DatabaseError(QStringLiteral("连接字符串的第 %1 项不是可用的项（可用的项：%2）")
                                    .arg(i + 1)
                                    .arg(QStringLiteral("Provider、Data Source、Host、Port、Database、User ID、Service")));
        // A key given twice keeps its last value.
        settings.m_values.insert(key, value);
    }

    const QString provider = settings.value(QStringLiteral("provider")).toLower();
    const QStringList *allowed = nullptr;
    if (provider == u"sqlite") {
        settings.m_dialect = SqlDialect::SQLite;
        allowed = &sqliteKeys();
        if (settings.sqliteFile().isEmpty())
            throw DatabaseError(QStringLiteral("连接字符串缺少数据库文件（Data Source）"));
    } else if (provider == u"postgresql") {
        settings.m_dialect = SqlDialect::PostgreSQL;
        allowed = &postgresKeys();
        // A service can name the database itself, so either of the two is enough.
        if (settings.database().isEmpty() && settings.service().isEmpty())
            throw DatabaseError(QStringLiteral("连接字符串缺少数据库名（Database）"));
        bool ok = true;
        if (!settings.value(QStringLiteral("port")).isEmpty()) {
            // "abc" fails the conversion; "70000" converts but fails the range. An absent port
            // skips this and leaves ok true.
            const int port = settings.value(QStringLiteral("port")).toInt(&ok);
            ok = ok && port > 0 && port < 65536;
        }
        if (!ok)
            throw DatabaseError(QStringLiteral("连接字符串的端口（Port）无效"));
    } else if (provider.isEmpty()) {
        throw DatabaseError(QStringLiteral("连接字符串缺少数据库类型（Provider）"));
    } else {
        throw DatabaseError(QStringLiteral("连接字符串的数据库类型（Provider）不受支持：只支持 SQLite 和 PostgreSQL"));
    }

    // "Provider=SQLite;Data Source=a.db;Host=db" passes the first pass and fails here on "host".
    // The message may name the key, as it is one of the known ones, but leaves out its value.
    for (auto it = settings.m_values.cbegin(); it != settings.m_values.cend(); ++it) {
        if (!allowed->contains(it.key()))
            throw DatabaseError(QStringLiteral("连接字符串含有 %1 用不到的项：%2")
                                    .arg(settings.m_dialect == SqlDialect::SQLite ? QStringLiteral("SQLite")
                                                                                  : QStringLiteral("PostgreSQL"),
                                         it.key()));
    }
    // libpq reads the service as part of its own option string: a name
    // only, so that it cannot carry other options.
    static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!settings.service().isEmpty() && !serviceName.match(settings.service()).hasMatch())
        throw DatabaseError(QStringLiteral("连接字符串的服务名（Service）只能由字母、数字、“_”、“-”和“.”组成"));
    return settings;
}

QString ConnectionSettings::value(const QString &key) const
{
    return m_values.value(key.toLower());
}

int ConnectionSettings::port() const
{
    const QString p = value(QStringLiteral("port"));
    // -1 stands for no port given; parse() has already refused text that is no valid port.
    return p.isEmpty() ? -1 : p.toInt();
}

QString ConnectionSettings::describe() const
{
    if (m_dialect == SqlDialect::SQLite)
        return QStringLiteral("SQLite %1").arg(sqliteFile());
    // With a service given, the text names it alone, even when a host or database is set as well.
    if (!service().isEmpty())
        return QStringLiteral("PostgreSQL service %1").arg(service());
    // "Provider=PostgreSQL;Database=velmora" gives "PostgreSQL velmora@localhost:5432".
    return QStringLiteral("PostgreSQL %1@%2:%3")
        .arg(database(), host().isEmpty() ? QStringLiteral("localhost") : host())
        .arg(port() > 0 ? port() : 5432);
}

} // namespace Vel
