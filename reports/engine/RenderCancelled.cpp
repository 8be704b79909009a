/*
 * Gives the exception for a cancelled layout its fixed message.
 */
#include "RenderCancelled.h"

namespace Rpt {

RenderCancelled::RenderCancelled()
    : ReportError(QStringLiteral("报表的生成已取消"))
{
}

RenderCancelled::~RenderCancelled() = default;

} // namespace Rpt
