// platform/system: the host: directories, INI files, libraries loaded by path, programs started, addresses opened.
#pragma once

#include <platform/core/PlatformExport.h>

#include <QLibrary>
#include <QString>

#include <type_traits>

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

    // Leaves the library loaded until the process ends, whatever other
    // loaders of it do.
    void keepLoaded() { m_keep = true; }
    // Keeps a library that is loaded now in the process until it ends,
    // whatever its loaders do later: for a library whose objects outlive
    // its calls.
    static void keepInProcess(const QString &name);

    // An object made by factory, an export of a library that, once loaded,
    // stays until the process ends: for libraries whose objects may live as
    // long as the program. Null when the library or the export is missing.
    // Parent is named, not deduced: it must be the factory's own parameter.
    template<typename T, typename Parent>
    static T *createResident(const QString &name, const char *factory, std::type_identity_t<Parent> *parent)
    {
        const auto create = residentEntry<T *(*)(Parent *)>(name, factory);
        return create ? create(parent) : nullptr;
    }

    // An export of a library that, once loaded, stays until the process
    // ends. Null when the library or the export is missing.
    template<typename F>
    static F residentEntry(const QString &name, const char *symbol)
    {
        return reinterpret_cast<F>(resolveResident(name, symbol));
    }

private:
    static QFunctionPointer resolveResident(const QString &name, const char *symbol);
    static void pin(const QString &path);

    QLibrary m_library;
    bool m_keep = false;
};

} // namespace Vel
