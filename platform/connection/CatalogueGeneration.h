#pragma once

#include <platform/core/PlatformExport.h>

#include <QtGlobal>

namespace Vel {

// Raised each time the process forgets its catalogue (after a schema change
// or a change of the column dictionary, see SqlConnection::forgetCatalogue).
// A cache of what the catalogue or the dictionary say, kept elsewhere in
// the process, holds only while the generation stays.
class VELMORA_PLATFORM_EXPORT CatalogueGeneration
{
public:
    static quint64 current();
    static void raise();
};

} // namespace Vel
