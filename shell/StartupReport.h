#pragma once

class QString;
class TMainFrm;

// For end-to-end test runs only: when the dialog service runs a script and
// VELMORA_E2E_REPORT names a file, the main window writes its caption, user
// and menu there once it is first painted, then closes through the usual exit
// question. Does nothing otherwise.
class StartupReport
{
public:
    static void scheduleIfRequested(TMainFrm *frame);

private:
    static void write(const TMainFrm *frame, const QString &fileName);
};
