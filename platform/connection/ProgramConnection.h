#pragma once

#include <platform/core/PlatformExport.h>

namespace Vel {

class SqlConnection;

// The main program's own database connection, opened once at start. The
// libraries that serve the program's start (the login, the menu rights)
// borrow it for the length of a call rather than open one of their own.
// The program keeps owning it; once it is gone nothing is lent.
class VELMORA_PLATFORM_EXPORT ProgramConnection
{
public:
    static void lend(SqlConnection *connection);
    // Null when the program lent none (a library called on its own).
    static SqlConnection *borrow();
};

} // namespace Vel
