// SPDX-License-Identifier: MIT
// Two RandR monitors of different sizes on one Xvfb screen: each shows its
// own cover-scaled copy of the picture, and what no monitor shows is black.

#include "platform/linux/x11/x11_root_wallpaper.h"
#include "x11_probe.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

namespace {

// Defines a monitor the way a multi-head set-up reports one.
bool setMonitor(const QString& name, QRect r, const QString& output)
{
    const QString geometry = QString("%1/%2x%3/%4+%5+%6")
                                 .arg(r.width()).arg(r.width() / 4).arg(r.height()).arg(r.height() / 4)
                                 .arg(r.x()).arg(r.y());
    return QProcess::execute("xrandr", {"--setmonitor", name, geometry, output}) == 0;
}

TEST(TwoMonitorsTest, EachMonitorShowsItsOwnCoverScaledCopy)
{
    x11test::Connection& x = x11test::probe();
    ASSERT_EQ(x.rootSize(), QSize(1600, 600)) << "run on a 1600x600 screen";
    // The left monitor takes over the screen's one output; the right one is
    // a second head of another size, as RandR reports a dual-head set-up.
    const QRect left(0, 0, 1000, 600), right(1000, 0, 600, 400);
    ASSERT_TRUE(setMonitor("left", left, "screen"));
    ASSERT_TRUE(setMonitor("right", right, "none"));

    const auto file = x11test::bmpsuite() / "good" / "rgb24.bmp";  // 127 x 64, not symmetric
    ASSERT_TRUE(tapisto::X11RootWallpaper().set(file.string()));

    const QImage root = x.grabRootPixmap();
    const QImage decoded = x11test::decode(file);
    for (const QRect& monitor : {left, right}) {
        const QImage expected = x11test::expectedCover(decoded, monitor.size(), x.rootDepth());
        EXPECT_LT(x11test::blockDifference(root.copy(monitor), expected), 6.0)
            << monitor.width() << "x" << monitor.height();
    }
    const QImage uncovered = root.copy(QRect(1000, 400, 600, 200));
    for (int y = 0; y < uncovered.height(); y += 17)
        for (int x = 0; x < uncovered.width(); x += 23)
            ASSERT_EQ(uncovered.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

}  // namespace
