#pragma once

#include <framework/rights/RightsGate.h>

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TDMObj;

// Opens a list window in the main window when the logged-in user may open
// its module. The right is read once, on the data module the window then
// keeps, so a window costs one connection (on a server each costs a round
// trip). makeWindow takes that data module over along with the user's
// level on the module; a failure is shown in the error box and no window
// opens.
namespace ListWindowOpener {

using MakeWindow = std::function<QWidget *(std::unique_ptr<TDMObj> dataModule, RightsGate::Level level)>;

void open(const QString &tableName, const MakeWindow &makeWindow);

} // namespace ListWindowOpener
