#pragma once

#include <platform/core/PlatformExport.h>

#include <QString>

namespace Vel {

// Where the program, its libraries and its files live.
class VELMORA_PLATFORM_EXPORT AppPaths
{
public:
    // The directory of the running program; libraries are loaded from here.
    static QString programDir();
    // The per-user configuration directory (VELMORA_CONFIG_DIR overrides it);
    // created on first use.
    static QString configDir();
    // The per-user data directory, home of the demo database.
    static QString dataDir();
    // The place of a settings file that the system keeps "beside the
    // program": the program's directory when it is writable, else the
    // configuration directory. With VELMORA_CONFIG_DIR set, always there.
    static QString programFile(const QString &fileName);
    // A file of the configuration directory.
    static QString configFile(const QString &fileName);
    // The absolute path of a program or library of the program's directory.
    static QString programPath(const QString &fileName);
};

} // namespace Vel
