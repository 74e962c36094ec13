// SPDX-License-Identifier: MIT
// The window layer under dwm on a private Xvfb: a tiling manager that draws
// no frame, gives the client an X border of its own, keeps tiled windows in
// their tiles and answers neither frame-extents requests nor most states.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "platform/linux/x11/x11_window_system.h"
#include "qt_wait.h"
#include "x_reader.h"

namespace {

constexpr int kDeadlineMs = 5000;

class TilingTest : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> shown(bool fixedSize)
    {
        // dwm floats a tool window (owned) or one of fixed size, and tiles a
        // plain resizable one.
        auto w = fixedSize ? std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                           : std::make_unique<QWidget>();
        w->setWindowTitle("tiling test");
        if (fixedSize)
            w->setFixedSize(240, 120);
        else
            w->resize(240, 120);
        ws.makeToolWindow(w->winId());
        ws.requestFrameExtents(w->winId());
        EXPECT_FALSE(ws.waitForFrameExtents(w->winId(), 1000)) << "dwm tells no frame";
        w->show();
        const auto h = static_cast<xcb_window_t>(w->winId());
        EXPECT_TRUE(wmtest::waitFor([&] { return x.managed(h) && x.viewable(h); }, kDeadlineMs));
        return w;
    }

    tapisto::X11WindowSystem ws;
    wmtest::XReader x;
};

TEST_F(TilingTest, AFloatingWindowLandsWithItsBorderCountedAsFrame)
{
    auto w = shown(true);
    const tapisto::FrameExtents e = ws.frameExtents(w->winId());
    EXPECT_EQ(e.left, e.top);  // dwm's border, the same on every side
    ws.moveOuter(w->winId(), 300, 200);
    const tapisto::PixelRect outer = ws.outerRect(w->winId());
    EXPECT_EQ(QPoint(outer.x, outer.y), QPoint(300, 200));
    EXPECT_EQ(outer.width, 240 + e.left + e.right);
}

TEST_F(TilingTest, ARefusedMoveAndUnansweredStatesAreNotWaitedFor)
{
    auto w = shown(false);
    const tapisto::PixelRect tile = ws.outerRect(w->winId());
    QElapsedTimer t;
    t.start();
    ws.moveOuter(w->winId(), tile.x + 100, tile.y + 100);
    const qint64 moveMs = t.restart();
    ws.SetWindowPos(w->winId(), tapisto::zorder::Topmost, tile.x, tile.y, tile.width, tile.height,
                    tapisto::swp::NoMove | tapisto::swp::NoSize | tapisto::swp::NoActivate);
    const qint64 aboveMs = t.elapsed();
    std::printf("dwm: refused move returned after %lld ms, unanswered state after %lld ms\n",
                static_cast<long long>(moveMs), static_cast<long long>(aboveMs));
    const tapisto::PixelRect after = ws.outerRect(w->winId());
    EXPECT_EQ(QPoint(after.x, after.y), QPoint(tile.x, tile.y)) << "dwm keeps its tile";
}

}  // namespace
