// SPDX-License-Identifier: MIT
// Off X11 (here the offscreen platform) the layer does what Qt can and never
// fails: no frame, no manager, stay-on-top as Qt's flag.

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "platform/linux/x11/x11_window_system.h"

namespace {

TEST(OffscreenWindowSystem, FallsBackToQt)
{
    QWidget window(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setFixedSize(200, 100);
    const tapisto::WindowHandle h = window.winId();
    tapisto::X11WindowSystem ws;

    EXPECT_FALSE(ws.hasWindowManager());
    ws.makeToolWindow(h);
    ws.setDecorated(h, false);
    ws.setDecorated(h, true);
    ws.requestFrameExtents(h);
    EXPECT_FALSE(ws.waitForFrameExtents(h, 5000));
    // Off X the platform's own margins stand for the frame, as outerRect() has them.
    const QMargins m = window.windowHandle()->frameMargins();
    EXPECT_EQ(ws.frameExtents(h), (tapisto::FrameExtents{m.left(), m.right(), m.top(), m.bottom()}));

    ws.SetWindowPos(h, tapisto::zorder::Topmost, 40, 30, 200, 100, 0);
    EXPECT_TRUE(ws.isAbove(h));
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.windowHandle()->framePosition(), QPoint(40, 30));
    ws.SetWindowPos(h, tapisto::zorder::NoTopmost, 40, 30, 200, 100, 0);
    EXPECT_FALSE(ws.isAbove(h));
}

TEST(OffscreenWindowSystem, IgnoresAWindowItDoesNotKnow)
{
    tapisto::X11WindowSystem ws;
    const tapisto::WindowHandle unknown = 0x7fff1234;
    ws.makeToolWindow(unknown);
    ws.setDecorated(unknown, false);
    ws.moveOuter(unknown, 10, 10);
    ws.SetWindowPos(unknown, tapisto::zorder::Topmost, 0, 0, 10, 10, 0);
    EXPECT_FALSE(ws.isAbove(unknown));
    EXPECT_EQ(ws.outerRect(unknown), tapisto::PixelRect{});
}

}  // namespace
