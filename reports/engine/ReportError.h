#pragma once

#include "ReportsExport.h"

#include <platform/core/VelmoraError.h>

namespace Rpt {

// A template, an expression or an export that cannot be used; the message
// is meant for the user and names what was wrong.
class VELMORA_REPORTS_EXPORT ReportError : public Vel::VelmoraError
{
public:
    explicit ReportError(const QString &message);
    ~ReportError() override;
};

} // namespace Rpt
