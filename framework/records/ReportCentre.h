#pragma once

#include <platform/core/ModuleEntries.h>

// The report centre (Printhall in the program's directory), reached by
// name: nothing happens while it is missing.
namespace ReportCentre {

// Printhall's NewOrModReport, its library kept loaded; null when the
// library or the entry is missing.
Vel::Entries::NewOrModReport newOrModReport();
// Printhall's HandOverReport, likewise.
Vel::Entries::HandOverReport handOverReport();

} // namespace ReportCentre
