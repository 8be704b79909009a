/*
 * Starts a program by the path AppPaths gives for its name, through a replaceable function that by
 * default launches a detached process.
 */
#include "ProgramStarter.h"

#include "AppPaths.h"

#include <QFileInfo>
#include <QProcess>

namespace Vel {

namespace {

bool startDetached(const QString &program, const QStringList &arguments)
{
    // A file that is missing or not executable gives false without a launch.
    return QFileInfo(program).isExecutable() && QProcess::startDetached(program, arguments);
}

ProgramStarter::Starter &currentStarter()
{
    static ProgramStarter::Starter starter = startDetached;
    return starter;
}

} // namespace

bool ProgramStarter::startBeside(const QString &fileName, const QStringList &arguments)
{
    return currentStarter()(AppPaths::programPath(fileName), arguments);
}

void ProgramStarter::setStarter(Starter starter)
{
    // An empty function brings back the default, so startBeside() has one to call.
    currentStarter() = starter ? std::move(starter) : Starter(startDetached);
}

} // namespace Vel
