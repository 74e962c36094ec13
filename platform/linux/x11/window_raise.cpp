// SPDX-License-Identifier: MIT
#include "platform/linux/x11/window_raise.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tapisto {
namespace {

// Brings a window forward in two steps: Qt's own raise and activation, then, on X11 only, a client
// message to the root window over Qt's connection. The atom lookup waits for a server reply on
// each call. Without an X11 connection or a native window, the Qt step stands alone.
xcb_atom_t intern(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

void raiseAndActivate(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // Tested before winId(), which would create a missing native window.
    if (!c || !window->windowHandle() || !window->windowHandle()->handle())
        return;
    // EWMH: _NET_ACTIVE_WINDOW from a pager (source 2) raises and focuses
    // whatever the manager's focus rules say about applications (source 1),
    // which is what Qt sends.
    const xcb_window_t w = static_cast<xcb_window_t>(window->winId());
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = intern(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // A failed atom lookup leaves XCB_ATOM_NONE, and then nothing is sent. The event goes to the
    // root, where the window manager listens; event.window names the target.
    if (event.type != XCB_ATOM_NONE && screen)
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    // xcb only queues requests, so without this the message could wait in the buffer.
    xcb_flush(c);
}

}  // namespace tapisto
