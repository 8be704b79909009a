/*
 * Starts a program from the program's directory through one replaceable function shared by the
 * whole process. Unless another is set, it launches a detached process.
 */
#include "ProgramStarter.h"

#include "AppPaths.h"

#include <QFileInfo>
#include <QProcess>

namespace Vel {

namespace {

bool startDetached(const QString &program, const QStringList &arguments, const ProgramStarter::Variables &variables)
{
    if (!QFileInfo(program).isExecutable())
        return false;
    // The environment set on a QProcess replaces the inherited one, so it begins as a full copy; a
    // variable of the same name is overwritten.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

ProgramStarter::Starter &currentStarter()
{
    // Built on first use, so it is ready whenever the first call comes.
    static ProgramStarter::Starter starter = startDetached;
    return starter;
}

} // namespace

bool ProgramStarter::startBeside(const QString &fileName, const QStringList &arguments, const Variables &variables)
{
    return currentStarter()(AppPaths::programPath(fileName), arguments, variables);
}

void ProgramStarter::setStarter(Starter starter)
{
    currentStarter() = starter ? std::move(starter) : Starter(startDetached);
}

} // namespace Vel
