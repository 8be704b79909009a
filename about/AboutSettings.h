#pragma once

#include <QString>

// The values the about box shows of its own, from "Creditpane.ini" in the
// configuration directory, section [About]; our defaults otherwise.
namespace AboutSettings {

QString rightsHolder(); // key RightsHolder
QString supportMail();  // key SupportMail
QString webAddress();   // key WebAddress

} // namespace AboutSettings
