// SPDX-License-Identifier: MIT
#include "platform/linux/x11/x11_cursor.h"

#include <cstdlib>
#include <memory>

#include <QCursor>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace tapisto {

bool X11Cursor::GetCursorPos(POINT& point)
{
    const QPoint p = QCursor::pos();
    point.x = p.x();
    point.y = p.y();
    return true;
}

bool X11Cursor::leftButtonHeld()
{
    // Ask the X server: a release that went to another client never reaches
    // Qt's own button state.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        xcb_connection_t* c = x11->connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr), &std::free);
        if (reply)
            return (reply->mask & XCB_BUTTON_MASK_1) != 0;
    }
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

}  // namespace tapisto
