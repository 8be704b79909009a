#include "StorelinkConfig.h"

#include <QByteArray>

// The returned text stays valid until the next call; callers copy it at once.
// A configuration that cannot be used throws Vel::DatabaseError.
extern "C" Q_DECL_EXPORT const char *GetStorelinkstring()
{
    static QByteArray text;
    text = StorelinkConfig::connectionString().toUtf8();
    return text.constData();
}
