/*
 * Watches raw X11 events for requests to close a window while another one is modal, and answers
 * them by raising the modal window with a beep. The filter only observes: it returns false in
 * every case, so Qt still gets the event. Without xcb it does nothing.
 */
#include "ModalForward.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace Vel {

namespace {

#if QT_CONFIG(xcb)
xcb_atom_t deleteWindowAtom()
{
    // Asked of the X server once and then kept; without a reply the value is XCB_ATOM_NONE.
    static const xcb_atom_t atom = [] {
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return xcb_atom_t(XCB_ATOM_NONE);
        const char name[] = "WM_DELETE_WINDOW";
        xcb_connection_t *connection = x11->connection();
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }();
    return atom;
}
#endif

} // namespace

bool ModalForward::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#if QT_CONFIG(xcb)
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client, as close requests are, and has to be
    // masked off before the type is compared.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *request = static_cast<const xcb_client_message_event_t *>(message);
    QWidget *modal = QApplication::activeModalWidget();
    // The format is tested before data32 is read; a request to close the modal window itself is
    // left to Qt.
    if (!modal || request->format != 32 || request->data.data32[0] != deleteWindowAtom()
        || request->window == modal->winId())
        return false;
    // Qt drops the request itself; the modal window answers it once the
    // event is done with.
    QTimer::singleShot(0, modal, [window = QPointer<QWidget>(modal)] {
        if (!window)
            return;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        QApplication::beep();
    });
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace Vel
