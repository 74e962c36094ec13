// SPDX-License-Identifier: MIT
// The window layer under a real window manager (openbox on a private Xvfb):
// what it asks for is checked in the server's own state.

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
using wmtest::Extents;

constexpr int kDeadlineMs = 5000;

class WindowSystemTest : public ::testing::Test {
protected:
    // The main window's kind: a fixed-size tool window with a title.
    std::unique_ptr<QWidget> newWindow()
    {
        auto w = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        w->setWindowTitle("window test");
        w->setFixedSize(240, 120);
        w->winId();
        return w;
    }

    // Shown, framed by the manager and on screen.
    bool framed(WindowHandle h)
    {
        const auto w = static_cast<xcb_window_t>(h);
        return waitFor([&] { return x.managed(w) && x.viewable(w) && x.topLevelOf(w) != w; });
    }

    std::unique_ptr<QWidget> shownToolWindow()
    {
        auto w = newWindow();
        ws.makeToolWindow(w->winId());
        w->show();
        EXPECT_TRUE(framed(w->winId()));
        return w;
    }

    QPoint outerCornerFromClient(WindowHandle h)
    {
        const auto w = static_cast<xcb_window_t>(h);
        const Extents e = x.frameExtents(w).value_or(Extents{});
        return x.rectInRoot(w).topLeft() - QPoint(e.left, e.top);
    }

    tapisto::X11WindowSystem ws;
    wmtest::XReader x;
};

TEST_F(WindowSystemTest, SeesTheWindowManager) { EXPECT_TRUE(ws.hasWindowManager()); }

// Before the first show the hints are properties; afterwards the manager is asked.
class ToolWindowTest : public WindowSystemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ToolWindowTest, HasBorderAndTitleMovesClosesAndSkipsTheTaskBar)
{
    const bool beforeShow = GetParam();
    auto window = newWindow();
    const WindowHandle h = window->winId();
    if (beforeShow)
        ws.makeToolWindow(h);
    window->show();
    ASSERT_TRUE(framed(h));
    if (!beforeShow)
        ws.makeToolWindow(h);

    const auto hints = x.motifHints(h);
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->flags & 0x3u, 0x3u);       // functions and decorations given
    EXPECT_EQ(hints->decorations, 0x2u | 0x8u);  // border, title
    EXPECT_EQ(hints->functions, 0x4u | 0x20u);   // move, close
    EXPECT_TRUE(x.hasState(h, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(x.hasState(h, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_EQ(window->winId(), h);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterShow, ToolWindowTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BeforeShow" : "AfterShow"; });

TEST_F(WindowSystemTest, FrameGoesAndComesBackWithoutUnmapOrNewWindow)
{
    auto window = shownToolWindow();
    const WindowHandle h = window->winId();
    const auto framedExtents = x.frameExtents(h);
    ASSERT_TRUE(framedExtents);
    ASSERT_GT(framedExtents->top, 0);
    x.watch(h);

    struct Step {
        bool decorated;
        uint32_t decorations;
        Extents extents;
    };
    const Step steps[] = {
        {false, 0, Extents{}},
        {true, 0xA, *framedExtents},
        {false, 0, Extents{}},
        {true, 0xA, *framedExtents},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.decorated ? "decorated" : "bare");
        ws.setDecorated(h, step.decorated);
        // The layer returns once the manager has applied the change.
        EXPECT_EQ(x.frameExtents(h).value_or(Extents{-1, -1, -1, -1}), step.extents);
        EXPECT_EQ(ws.frameExtents(h), (tapisto::FrameExtents{step.extents.left, step.extents.right,
                                                             step.extents.top, step.extents.bottom}));
        const auto hints = x.motifHints(h);
        ASSERT_TRUE(hints);
        EXPECT_EQ(hints->decorations, step.decorations);
        EXPECT_EQ(hints->functions, 0x4u | 0x20u);
        EXPECT_TRUE(x.hasState(h, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(x.viewable(h));
        EXPECT_EQ(x.unmapsSeen(h), 0);
        EXPECT_EQ(window->winId(), h);
    }
}

TEST_F(WindowSystemTest, TopmostComesAndGoesWhereTheWindowIs)
{
    auto window = shownToolWindow();
    const WindowHandle h = window->winId();
    const QRect start = x.frameRect(h);
    ASSERT_EQ(start.topLeft(), outerCornerFromClient(h));
    x.watch(h);

    struct Step {
        int insertAfter;
        QPoint shift;  // of the rectangle passed in
        bool above;
    };
    const Step steps[] = {
        {tapisto::zorder::Topmost, {}, true},
        {tapisto::zorder::NoTopmost, {}, false},
        {tapisto::zorder::Topmost, {}, true},
        {tapisto::zorder::Topmost, {30, 20}, true},
        {tapisto::zorder::NoTopmost, {-50, 10}, false},
    };
    QRect expected = start;
    for (const Step& step : steps) {
        expected.translate(step.shift);
        SCOPED_TRACE(testing::Message() << "above " << step.above << " at " << expected.x() << "," << expected.y());
        ws.SetWindowPos(h, step.insertAfter, expected.x(), expected.y(), expected.width(), expected.height(), 0);
        EXPECT_EQ(x.hasState(h, "_NET_WM_STATE_ABOVE"), step.above);
        EXPECT_EQ(ws.isAbove(h), step.above);
        EXPECT_EQ(x.frameRect(h), expected);
        EXPECT_EQ(outerCornerFromClient(h), expected.topLeft());
        const tapisto::PixelRect outer = ws.outerRect(h);
        EXPECT_EQ(QRect(outer.x, outer.y, outer.width, outer.height), expected);
        EXPECT_TRUE(x.viewable(h));
        EXPECT_EQ(x.unmapsSeen(h), 0);
        EXPECT_TRUE(x.hasState(h, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(waitFor([&] { return x.activeWindow() == h; }));
    }
    // Qt, catching up on the events, leaves the window where it is.
    EXPECT_TRUE(waitFor([&] { return window->frameGeometry().topLeft() == expected.topLeft(); }));
    EXPECT_EQ(x.frameRect(h), expected);
}

// A move that Qt has not heard of yet (the user's, through the manager) is
// undone all the same, though Qt still believes the window is where asked.
TEST_F(WindowSystemTest, PutsBackAWindowMovedBehindQtsBack)
{
    auto window = shownToolWindow();
    const WindowHandle h = window->winId();
    const QPoint corner = x.frameRect(h).topLeft();
    x.watch(h);
    x.requestMove(h, x.rectInRoot(h).topLeft() + QPoint(40, 30));
    ASSERT_TRUE(x.waitUntil([&] { return x.frameRect(h).topLeft() != corner; }, kDeadlineMs));
    ws.moveOuter(h, corner.x(), corner.y());
    EXPECT_EQ(x.frameRect(h).topLeft(), corner);
    EXPECT_EQ(outerCornerFromClient(h), corner);
}

// The recipe for a window whose outer corner must be at a given point.
class OuterCornerTest : public WindowSystemTest, public ::testing::WithParamInterface<QPoint> {};

TEST_P(OuterCornerTest, LandsWhereAskedOnFirstShowAndAfterDecorationChanges)
{
    const QPoint corner = GetParam();
    auto window = newWindow();
    const WindowHandle h = window->winId();
    ws.makeToolWindow(h);
    ws.requestFrameExtents(h);
    ASSERT_TRUE(ws.waitForFrameExtents(h, kDeadlineMs));
    EXPECT_GT(ws.frameExtents(h).top, 0);
    ws.moveOuter(h, corner.x(), corner.y());
    window->show();
    ASSERT_TRUE(framed(h));

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(x.frameRect(h).topLeft(), corner);
        EXPECT_EQ(outerCornerFromClient(h), corner);
        const tapisto::PixelRect outer = ws.outerRect(h);
        EXPECT_EQ(QPoint(outer.x, outer.y), corner);
    };
    check("first show");

    for (bool decorated : {false, true}) {
        ws.setDecorated(h, decorated);
        ws.moveOuter(h, corner.x(), corner.y());
        check(decorated ? "decorated again" : "bare");
    }
    // Qt, catching up on the events, leaves the window where it is.
    EXPECT_TRUE(waitFor([&] { return window->frameGeometry().topLeft() == corner; }));
    check("after Qt caught up");
}

// Form_Load's order: shown, then at once into mini mode, before the manager
// has even framed the window.
TEST_P(OuterCornerTest, LandsWhereAskedWhenTheFrameGoesRightAfterShow)
{
    const QPoint corner = GetParam();
    auto window = newWindow();
    const WindowHandle h = window->winId();
    ws.makeToolWindow(h);
    ws.requestFrameExtents(h);
    ASSERT_TRUE(ws.waitForFrameExtents(h, kDeadlineMs));
    ws.moveOuter(h, corner.x(), corner.y());
    window->show();
    ws.setDecorated(h, false);
    ws.moveOuter(h, corner.x(), corner.y());
    ASSERT_TRUE(framed(h));
    EXPECT_EQ(x.frameExtents(h), Extents{});
    EXPECT_EQ(x.frameRect(h).topLeft(), corner);
    EXPECT_EQ(outerCornerFromClient(h), corner);
    EXPECT_TRUE(x.hasState(h, "_NET_WM_STATE_SKIP_TASKBAR"));
}

INSTANTIATE_TEST_SUITE_P(Corners, OuterCornerTest,
                         ::testing::Values(QPoint(100, 80), QPoint(0, 0), QPoint(317, 203)));

}  // namespace
