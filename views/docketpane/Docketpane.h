#pragma once

#include <QtGlobal>

class QApplication;
class QString;

// Opens the list window of a trade-document table inside the main window
// and returns at once; the window goes when the user closes it. The second
// name is part of the call and not used. A database that cannot be reached,
// or that lacks the table, is reported in the error box and no window opens.
extern "C" Q_DECL_EXPORT void ShowBillView(QApplication *application, const QString &TableName,
                                           const QString &SecondName, const QString &Caption);
