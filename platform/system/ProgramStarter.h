#pragma once

#include <platform/core/PlatformExport.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace Vel {

// Starts the programs that come with the system: from the program's
// directory by absolute path, detached, without a shell. The result of the
// started program is not looked at.
class VELMORA_PLATFORM_EXPORT ProgramStarter
{
public:
    // Environment variables added to the ones this process has.
    using Variables = QMap<QString, QString>;
    using Starter = std::function<bool(const QString &program, const QStringList &arguments, const Variables &variables)>;

    // False when the program is missing or did not start.
    static bool startBeside(const QString &fileName, const QStringList &arguments = {},
                            const Variables &variables = {});

    // Replaces the way programs are started, so tests can watch the requests
    // without running anything; an empty starter puts the real one back.
    static void setStarter(Starter starter);
};

} // namespace Vel
