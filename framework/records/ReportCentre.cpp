/*
 * Looks up the report entries of the Printhall library by name and hands them out as typed
 * function pointers.
 */
#include "ReportCentre.h"

#include <platform/system/LibraryLoader.h>

namespace ReportCentre {

namespace {

template<typename Entry>
Entry printhallEntry(const char *name)
{
    Vel::LibraryLoader printhall(QStringLiteral("Printhall"));
    const auto entry = printhall.entry<Entry>(name);
    // Pinned only once the entry is found, so that the returned pointer outlives the local loader.
    if (entry)
        printhall.keepLoaded();
    return entry;
}

} // namespace

Vel::Entries::NewOrModReport newOrModReport()
{
    return printhallEntry<Vel::Entries::NewOrModReport>("NewOrModReport");
}

Vel::Entries::HandOverReport handOverReport()
{
    return printhallEntry<Vel::Entries::HandOverReport>("HandOverReport");
}

} // namespace ReportCentre
