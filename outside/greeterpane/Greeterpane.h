#pragma once

#include <QtGlobal>

// Greets the user each time the main window is shown.
extern "C" Q_DECL_EXPORT void ShowWelcome();
