#include "LibraryLoader.h"

#include "AppPaths.h"

#include <QFile>

#include <dlfcn.h>

namespace Vel {

LibraryLoader::LibraryLoader(const QString &name)
    : m_library(pathOf(name))
{
}

LibraryLoader::~LibraryLoader()
{
    if (!m_keep && m_library.isLoaded())
        m_library.unload();
}

QString LibraryLoader::pathOf(const QString &name)
{
    return AppPaths::programPath(name + QStringLiteral(".so"));
}

bool LibraryLoader::load()
{
    return m_library.isLoaded() || m_library.load();
}

QFunctionPointer LibraryLoader::resolve(const char *symbol)
{
    if (!load())
        return nullptr;
    return m_library.resolve(symbol);
}

void LibraryLoader::keepInProcess(const QString &name)
{
    // Only finds the library already loaded, and marks it never to be
    // unmapped, however many closes follow.
    if (void *handle = dlopen(QFile::encodeName(pathOf(name)).constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(handle);
}

QFunctionPointer LibraryLoader::resolveResident(const QString &name, const char *symbol)
{
    // A library loaded and never unloaded stays in the process, so the
    // loader itself need not outlive the call.
    LibraryLoader library(name);
    library.keepLoaded();
    return library.resolve(symbol);
}

} // namespace Vel
