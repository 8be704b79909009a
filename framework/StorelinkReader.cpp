/*
 * Loads Storelink, calls its GetStorelinkstring entry and hands the UTF-8 text back as the
 * connection string.
 */
#include "StorelinkReader.h"

#include <platform/DatabaseError.h>
#include <platform/LibraryLoader.h>

QString StorelinkReader::connectionString()
{
    using Entry = const char *(*)();
    Vel::LibraryLoader storelink(QStringLiteral("Storelink"));
    const auto entry = storelink.entry<Entry>("GetStorelinkstring");
    if (!entry) {
        throw Vel::DatabaseError(QStringLiteral("找不到数据库连接库 Storelink（%1）：%2")
                                     .arg(Vel::LibraryLoader::pathOf(QStringLiteral("Storelink")),
                                          storelink.errorString()));
    }
    try {
        const char *text = entry();
        // The text is copied into a QString while the library is still loaded; a null result
        // becomes an empty string.
        return QString::fromUtf8(text ? text : "");
    } catch (const Vel::DatabaseError &e) {
        // The library goes with this scope: keep no text of its own.
        throw Vel::DatabaseError(QString(e.message().constData(), e.message().size()));
    }
}
