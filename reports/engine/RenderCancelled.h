#pragma once

#include "ReportError.h"
#include "ReportsExport.h"

namespace Rpt {

// The user stopped a layout; nothing is wrong with the report, so callers
// show no error for it.
class VELMORA_REPORTS_EXPORT RenderCancelled : public ReportError
{
public:
    RenderCancelled();
    ~RenderCancelled() override;
};

} // namespace Rpt
