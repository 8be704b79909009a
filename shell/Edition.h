#pragma once

#include <QString>

// The edition of this build, shown after "W/7" in the program's titles.
inline QString editionName()
{
    return QStringLiteral("Velmora 外贸版");
}
