#pragma once

#include <QString>

// The edition of this build, shown after "W/7" in the program's titles.
inline QString editionName()
{
    return QStringLiteral("Velmora 外贸版");
}

// The main window's caption, which also titles the program's message boxes.
inline QString programTitle()
{
    return QStringLiteral("W/7  -") + editionName();
}
