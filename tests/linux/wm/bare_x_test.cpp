// SPDX-License-Identifier: MIT
// The window layer on an X server with no window manager: Qt's own flag is
// all there is for stay-on-top, and nothing may be lost or recreated.

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include <memory>

#include "platform/linux/x11/x11_window_system.h"
#include "qt_wait.h"
#include "x_reader.h"

namespace {

using tapisto::WindowHandle;
using wmtest::waitFor;

// Each test starts with a fixed 200x100 tool window that the layer has set up and the server
// reports as viewable. The tests then change it through ws and compare the result with what x
// reads over its own connection, and in places with Qt's own view. The handle h is taken once in
// SetUp, so later checks against it also show that the native window was kept.
class BareXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window->setFixedSize(200, 100);
        h = window->winId();
        ws.makeToolWindow(h);
        window->show();
        ASSERT_TRUE(waitFor([&] { return x.viewable(h); }));
        // Watching starts once the window is mapped, so an unmap counted later comes from the
        // test's own steps.
        x.watch(h);
    }

    void expectOurHints(uint32_t decorations)
    {
        const auto hints = x.motifHints(h);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(hints);
        EXPECT_EQ(hints->flags & 0x3u, 0x3u);
        EXPECT_EQ(hints->functions, 0x4u | 0x20u);
        EXPECT_EQ(hints->decorations, decorations);
    }

    tapisto::X11WindowSystem ws;
    wmtest::XReader x;
    std::unique_ptr<QWidget> window;
    WindowHandle h = 0;
};

TEST_F(BareXTest, KnowsThereIsNoWindowManagerAndNoFrame)
{
    EXPECT_FALSE(ws.hasWindowManager());
    ws.requestFrameExtents(h);
    EXPECT_FALSE(ws.waitForFrameExtents(h, 5000));
    EXPECT_EQ(ws.frameExtents(h), tapisto::FrameExtents{});
}

TEST_F(BareXTest, KeepsTheHintsAndStatesForAManagerToCome)
{
    // 0xA is 0x2 for the border plus 0x8 for the title.
    expectOurHints(0xA);
    EXPECT_TRUE(x.hasState(h, "_NET_WM_STATE_SKIP_TASKBAR"));
    ws.setDecorated(h, false);
    expectOurHints(0);
    ws.setDecorated(h, true);
    expectOurHints(0xA);
    EXPECT_TRUE(x.viewable(h));
}

TEST_F(BareXTest, TopmostGoesThroughQtsFlagWithoutLosingTheWindow)
{
    const QRect start = x.rectInRoot(h);
    // The third pass checks that the flag can be set again after being cleared.
    for (const bool above : {true, false, true}) {
        SCOPED_TRACE(above);
        ws.SetWindowPos(h, above ? tapisto::zorder::Topmost : tapisto::zorder::NoTopmost, start.x(), start.y(),
                        start.width(), start.height(), 0);
        EXPECT_EQ(ws.isAbove(h), above);
        EXPECT_EQ(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), above);
        expectOurHints(0xA);  // Qt rewrote them from its flags; ours are back
        EXPECT_EQ(window->winId(), h);
        EXPECT_TRUE(x.viewable(h));
        EXPECT_EQ(x.unmapsSeen(h), 0);
        // With no frame, the client's rectangle is also the outer one, so passing start back must
        // move nothing.
        EXPECT_EQ(x.rectInRoot(h), start);
    }
}

TEST_F(BareXTest, MovesTheClientItselfAsThereIsNoFrame)
{
    ws.moveOuter(h, 50, 60);
    EXPECT_EQ(x.rectInRoot(h).topLeft(), QPoint(50, 60));
    const tapisto::PixelRect outer = ws.outerRect(h);
    // The size is still the 200x100 fixed in SetUp, with no frame margins added.
    EXPECT_EQ(QRect(outer.x, outer.y, outer.width, outer.height), QRect(50, 60, 200, 100));
}

}  // namespace
