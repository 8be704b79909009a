#pragma once

#include "PlatformExport.h"

#include <QLibrary>
#include <QString>

namespace Vel {

// Loads a deliverable library of the program's directory by its name
// ("Numwright"), always by absolute path, never through a search path.
// The library is unloaded when the loader goes, unless it is kept.
class VELMORA_PLATFORM_EXPORT LibraryLoader
{
public:
    explicit LibraryLoader(const QString &name);
    ~LibraryLoader();

    LibraryLoader(const LibraryLoader &) = delete;
    LibraryLoader &operator=(const LibraryLoader &) = delete;

    static QString pathOf(const QString &name);

    bool load();
    bool isLoaded() const { return m_library.isLoaded(); }
    QString errorString() const { return m_library.errorString(); }
    // Loads on demand; null when the library or the export is missing.
    QFunctionPointer resolve(const char *symbol);
    template<typename F>
    F entry(const char *symbol) { return reinterpret_cast<F>(resolve(symbol)); }

    // Leaves the library loaded until the process ends.
    void keepLoaded() { m_keep = true; }

private:
    QLibrary m_library;
    bool m_keep = false;
};

} // namespace Vel
