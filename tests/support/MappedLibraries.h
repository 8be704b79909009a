#pragma once

#include <QByteArray>

// What the dynamic loader has mapped into this process, as /proc/self/maps
// tells it.
namespace MappedLibraries {

// Whether a library whose file name starts with name ("Numwright.so",
// "libQt6Multimedia.so") is mapped.
bool contains(const QByteArray &name);

} // namespace MappedLibraries
