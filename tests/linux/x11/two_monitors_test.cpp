// SPDX-License-Identifier: MIT
// Two RandR monitors of different sizes on one Xvfb screen: each shows its
// own cover-scaled copy of the picture, and what no monitor shows is black.

#include "platform/linux/desktops/linux_desktop.h"
#include "platform/linux/x11/x11_root_wallpaper.h"
#include "x11_probe.h"

#include <gtest/gtest.h>

#include <functional>

#include <QElapsedTimer>
#include <QGuiApplication>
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

// A monitor added under the running program: the root route draws the
// picture again to cover it, as a root setter daemon does; until then the
// server shows a tiling of the old pixmap there.
TEST(TwoMonitorsTest, AMonitorAddedIsCoveredByTheCurrentPicture)
{
    int argc = 1;
    char name[] = "x11_two_monitors_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    x11test::Connection& x = x11test::probe();
    for (const char* monitor : {"right", "left"})
        QProcess::execute("xrandr", {"--delmonitor", monitor});
    const QRect left(0, 0, 1000, 600), right(1000, 0, 600, 400);
    ASSERT_TRUE(setMonitor("left", left, "screen"));
    const auto settled = [&](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000)
            app.processEvents(QEventLoop::AllEvents, 50);
        return done();
    };
    // Qt reads the monitors as they are when it hears of a change: let it
    // hear of these before the one the test is about.
    ASSERT_TRUE(settled([] { return QGuiApplication::screens().size() == 1; }));
    const auto file = x11test::bmpsuite() / "good" / "rgb24.bmp";
    tapisto::LinuxDesktop desktop(tapisto::DesktopKind::X11Root);
    ASSERT_TRUE(desktop.SystemParametersInfoA(tapisto::spi::SetDeskWallpaper, 0, file.string(), 0));
    const uint32_t before = x.pixmapProperty("_XROOTPMAP_ID");

    ASSERT_TRUE(setMonitor("right", right, "none"));
    ASSERT_TRUE(settled([&] { return x.pixmapProperty("_XROOTPMAP_ID") != before; })) << "not drawn again";
    const QImage root = x.grabRootPixmap();
    const QImage decoded = x11test::decode(file);
    for (const QRect& monitor : {left, right}) {
        const QImage expected = x11test::expectedCover(decoded, monitor.size(), x.rootDepth());
        EXPECT_LT(x11test::blockDifference(root.copy(monitor), expected), 6.0)
            << monitor.width() << "x" << monitor.height();
    }
}

}  // namespace
