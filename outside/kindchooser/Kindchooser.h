#pragma once

#include <QtGlobal>

class QLineEdit;
class QString;

// Lets the user choose a category of categoryTable and writes its id into
// sender; on cancel, or when nothing but the root was chosen, sender keeps
// its text. The table name is passed for the contract and not needed here.
// A database error is shown in the error box and leaves sender unchanged.
extern "C" Q_DECL_EXPORT void Select(QLineEdit *sender, const QString &tableName, const QString &categoryTable);
