#pragma once

#include "FunctionRegistry.h"

namespace Rpt {

// The functions every report has without registering anything.
QList<FunctionInfo> builtinFunctions();

} // namespace Rpt
