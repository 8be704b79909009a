#pragma once

#include <QtGlobal>

// Called first at start-up, before any data module exists.
extern "C" Q_DECL_EXPORT void ToAutoConnect();
