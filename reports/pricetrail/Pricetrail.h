#pragma once

#include <QtGlobal>

class QApplication;
class QString;

// The historical price search, opened by the trade forms for a line's
// product and by the menu with empty arguments.
extern "C" Q_DECL_EXPORT void PriceSearch(QApplication *AApplication, const QString &ProductID,
                                          const QString &CustID, const QString &ModuleName);
