#pragma once

#include "VelmoraError.h"

namespace Vel {

// A statement, connection or conversion failure, carrying the database's own
// message.
class VELMORA_PLATFORM_EXPORT DatabaseError : public VelmoraError
{
public:
    using VelmoraError::VelmoraError;
    ~DatabaseError() override;
};

} // namespace Vel
