/*
 * Keeps the access code as a hash in an ini file and checks entries against it. A check reads the
 * stored hash afresh, falling back to the built-in one, while a change validates the new code,
 * hashes it and flushes the file.
 */
#include "AccessCode.h"

#include <PasswordHash.h>

#include <platform/core/VelmoraError.h>
#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>

namespace {

const QString section = QStringLiteral("Access");
const QString key = QStringLiteral("CodeHash");

// The hash of the code delivered with the tool; the code itself is in no file.
const QString deliveredHash = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$5nLn2/MjnOkgJDOfMWtvXg$qjnvV2L/XvF+Eq/6LF8cMojKjHXV4JzkLW0zYw9ET+I");

} // namespace

QString AccessCode::settingsFile()
{
    return Vel::AppPaths::configFile(QStringLiteral("Dictseed.ini"));
}

QString AccessCode::storedHash()
{
    // A value of blanks only is trimmed to nothing and so counts as not stored.
    const QString stored = Vel::IniFile(settingsFile()).readString(section, key).trimmed();
    return stored.isEmpty() ? deliveredHash : stored;
}

bool AccessCode::matches(const QString &entry)
{
    // A hash check costs a noticeable moment: shorter entries cannot match.
    if (entry.size() < minimumLength)
        return false;
    // Must upper-case just as change() does before hashing: "abcd1234" is stored as the hash of
    // "ABCD1234", so "Abcd1234" matches too.
    return PasswordHash::matches(storedHash(), entry.toUpper());
}

QString AccessCode::problemWith(const QString &code)
{
    if (code.size() < minimumLength)
        return QStringLiteral("口令至少要 %1 个字符。").arg(minimumLength);
    for (const QChar c : code) {
        if (c.isSpace() || !c.isPrint())
            return QStringLiteral("口令不能含空格或控制字符。");
    }
    return {};
}

void AccessCode::change(const QString &code)
{
    // Checked before the file is touched, so a refused code leaves the old hash in force.
    const QString problem = problemWith(code);
    if (!problem.isEmpty())
        throw Vel::VelmoraError(problem);
    Vel::IniFile ini(settingsFile());
    ini.writeString(section, key, PasswordHash::make(code.toUpper()));
    if (!ini.flush())
        throw Vel::VelmoraError(QStringLiteral("无法写入设置文件：%1").arg(settingsFile()));
}
