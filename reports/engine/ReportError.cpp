/*
 * Passes the message on to VelmoraError and adds no state.
 */
#include "ReportError.h"

namespace Rpt {

ReportError::ReportError(const QString &message)
    : Vel::VelmoraError(message)
{
}

ReportError::~ReportError() = default;

} // namespace Rpt
