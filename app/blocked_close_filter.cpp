/*
 * Spots the window manager's close request among raw X11 events and, while a modal dialog is
 * active, turns it into a queued close of the window. The constructor looks up the two atoms that
 * identify the request and installs the filter only if both exist. The window is held by a plain
 * pointer, so it must outlive the filter.
 */
#include "app/blocked_close_filter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace rillmint {

namespace {
xcb_atom_t intern_atom(xcb_connection_t *connection, const char *name) {
    // The 1 asks only for an atom that already exists, so an unknown name yields XCB_ATOM_NONE, as
    // a failed request does.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
} // namespace

BlockedCloseFilter::BlockedCloseFilter(QWidget *window) : window_(window) {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    protocols_atom_ = intern_atom(x11->connection(), "WM_PROTOCOLS");
    delete_window_atom_ = intern_atom(x11->connection(), "WM_DELETE_WINDOW");
    if (protocols_atom_ == XCB_ATOM_NONE || delete_window_atom_ == XCB_ATOM_NONE) {
        return;
    }
    qApp->installNativeEventFilter(this);
    installed_ = true;
}

BlockedCloseFilter::~BlockedCloseFilter() {
    if (installed_ && qApp != nullptr) {
        qApp->removeNativeEventFilter(this);
    }
}

bool BlockedCloseFilter::nativeEventFilter(const QByteArray &event_type, void *message, qintptr *) {
    if (event_type != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent with SendEvent, as a close request is: 161 & 0x7f gives 33,
    // XCB_CLIENT_MESSAGE.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    // winId() creates the native window if there is none yet, so the created attribute is tested
    // before it.
    if (client->format != 32 || client->type != protocols_atom_ ||
        client->data.data32[0] != delete_window_atom_ || !window_->testAttribute(Qt::WA_WState_Created) ||
        client->window != static_cast<xcb_window_t>(window_->winId())) {
        return false;
    }
    // Without a modal dialog Qt delivers the request itself.
    if (QApplication::activeModalWidget() == nullptr) {
        return false;
    }
    // Closed from the event loop, not from inside the X event's handling.
    QMetaObject::invokeMethod(
        window_,
        [window = QPointer<QWidget>(window_)] {
            if (window != nullptr) {
                window->close();
            }
        },
        Qt::QueuedConnection);
    // True keeps the event from Qt, so the request is handled once.
    return true;
}

} // namespace rillmint
