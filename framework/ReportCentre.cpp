/*
 * Fetches the NewOrModReport entry from the Printhall library, or null when it is not found.
 */
#include "ReportCentre.h"

#include <platform/LibraryLoader.h>

namespace ReportCentre {

Vel::Entries::NewOrModReport newOrModReport()
{
    Vel::LibraryLoader printhall(QStringLiteral("Printhall"));
    const auto report = printhall.entry<Vel::Entries::NewOrModReport>("NewOrModReport");
    // The library must stay loaded beyond the local loader, because the caller gets a pointer into
    // its code.
    if (report)
        printhall.keepLoaded();
    return report;
}

} // namespace ReportCentre
