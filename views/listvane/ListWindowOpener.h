#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TDMObj;

// Opens a list window in the main window when the logged-in user may open
// its module. The right is asked on the data module the window then keeps,
// so a window costs one connection (on a server each costs a round trip).
// makeWindow takes that data module over; a failure is shown in the error
// box and no window opens.
namespace ListWindowOpener {

void open(const QString &tableName, const std::function<QWidget *(std::unique_ptr<TDMObj>)> &makeWindow);

} // namespace ListWindowOpener
