#pragma once

#include <framework/records/IRecordInterFace.h>

#include <QtCore/qglobal.h>

class QApplication;
class QScreen;

// A new factory of the shipping-document record kinds, on a new data module that
// becomes Shipscribe's current one and goes with the factory. The screen is not
// used. Throws Vel::DatabaseError when the database cannot be reached.
extern "C" Q_DECL_EXPORT IRecordInterFace *CreateDocobj(QApplication *app, QScreen *screen);
