#pragma once

#include <QAbstractNativeEventFilter>

namespace Vel {

// While a modal window is open, the windows it blocks cannot close; asked
// to close, such a window brings the modal one to the front instead of
// ignoring the request without a sign, as the desktop does elsewhere.
class ModalForward : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};

} // namespace Vel
