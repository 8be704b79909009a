#include "DatabaseError.h"

namespace Vel {

DatabaseError::~DatabaseError() = default;

} // namespace Vel
