#pragma once

#include <QString>
#include <QtCore/qglobal.h>

// Edits the grid columns of a selection view in a modal dialog; true when
// the user confirmed (and the settings were stored). Throws
// Vel::DatabaseError when the database cannot be reached.
extern "C" Q_DECL_EXPORT bool settableview(const QString &SelectID);
