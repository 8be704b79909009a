#include "StorelinkReader.h"

#include <platform/core/DatabaseError.h>
#include <platform/system/LibraryLoader.h>

QString StorelinkReader::connectionString()
{
    using Entry = const char *(*)();
    Vel::LibraryLoader storelink(QStringLiteral("Storelink"));
    storelink.keepLoaded();
    const auto entry = storelink.entry<Entry>("GetStorelinkstring");
    if (!entry) {
        throw Vel::DatabaseError(QStringLiteral("找不到数据库连接库 Storelink（%1）：%2")
                                     .arg(Vel::LibraryLoader::pathOf(QStringLiteral("Storelink")),
                                          storelink.errorString()));
    }
    // A failure Storelink throws may carry text of its own: the library stays
    // loaded, so that text stays valid.
    const char *text = entry();
    return QString::fromUtf8(text ? text : "");
}
