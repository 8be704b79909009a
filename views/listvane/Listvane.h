#pragma once

#include <QtGlobal>

class QApplication;
class QString;

// Opens the list window of a master-data table inside the main window and
// returns at once; the window goes when the user closes it. A database that
// cannot be reached, or that lacks the table or its category table, is
// reported in the error box and no window opens.
extern "C" Q_DECL_EXPORT void ShowViewFrm(QApplication *application, const QString &TableName,
                                          const QString &CategoryTable, const QString &Caption);
