#pragma once

#include <QtGlobal>

class QApplication;
class QScreen;
class QString;

// A statistics window over a source table or view, as an MDI child of the
// main window; returns at once.
extern "C" Q_DECL_EXPORT void ShowtjForm(QApplication *AApplication, const QString &Caption, const QString &Source,
                                         QScreen *AScreen);
