#pragma once

#include <framework/records/IRecordInterFace.h>

#include <QtCore/qglobal.h>

class QApplication;
class QScreen;

// A new factory of the master-data record kinds, on a new data module that
// becomes Rosterkeep's current one and goes with the factory. The screen is
// not used. Throws Vel::DatabaseError when the database cannot be reached.
extern "C" Q_DECL_EXPORT IRecordInterFace *CreateObj(QApplication *app, QScreen *screen);

// "公司设定": the own company's form on row "1", modal, on a connection of
// its own; offers to create the row when it is missing. The form's result.
// The screen is not used.
extern "C" Q_DECL_EXPORT int ModCompanyINFo(QApplication *app, QScreen *screen);
