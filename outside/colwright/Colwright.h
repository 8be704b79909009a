#pragma once

#include <QtGlobal>

class QApplication;
class QScreen;

// Opens the column-dictionary editor inside the main window and returns.
extern "C" Q_DECL_EXPORT void ShowSetFieldsForm(QApplication *application, QScreen *screen);
