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
    if (!m_library.isLoaded())
        return;
    // Another loader may have loaded it first and unload it later: a kept
    // library is pinned rather than left to their count.
    if (m_keep)
        pin(m_library.fileName());
    else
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
    pin(pathOf(name));
}

void LibraryLoader::pin(const QString &path)
{
    // Only finds the library already loaded, and marks it never to be
    // unmapped, however many closes follow.
    if (void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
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
