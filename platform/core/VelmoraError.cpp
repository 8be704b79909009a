/*
 * Keeps the message twice: as UTF-8 for what(), as QString for message().
 */
#include "VelmoraError.h"

namespace Vel {

VelmoraError::VelmoraError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

VelmoraError::~VelmoraError() = default;

} // namespace Vel
