#pragma once

class QString;
class TMainFrm;
class TPictureFrm;

// For end-to-end test runs only: when the dialog service runs a script and
// VELMORA_E2E_REPORT names a file, the main window writes its caption, user
// and menu (and whether graphics contexts are shared) there once it is
// first painted, then closes through the usual exit
// question; with VELMORA_E2E_READY=homepage it waits instead until the home
// page's web page has loaded. Does nothing otherwise.
class StartupReport
{
public:
    static void scheduleIfRequested(TMainFrm *frame, TPictureFrm *homePage);

private:
    static void write(const TMainFrm *frame, const QString &fileName);
};
