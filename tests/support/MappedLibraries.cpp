/*
 * Searches this process's memory map for a library name and aborts when the map cannot be read.
 */
#include "MappedLibraries.h"

#include <QFile>

namespace MappedLibraries {

bool contains(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains('/' + name);
}

} // namespace MappedLibraries
