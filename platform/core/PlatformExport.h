/*
 * Exports marked symbols where VELMORA_PLATFORM_LIBRARY is defined, and imports them everywhere
 * else.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(VELMORA_PLATFORM_LIBRARY)
#  define VELMORA_PLATFORM_EXPORT Q_DECL_EXPORT
#else
#  define VELMORA_PLATFORM_EXPORT Q_DECL_IMPORT
#endif
