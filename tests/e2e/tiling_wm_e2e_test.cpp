// SPDX-License-Identifier: MIT
// The real program under dwm on the test's own Xvfb: a tiling manager that
// draws no frame and answers neither the frame-extents request nor the
// states the program asks for. Nothing may wait for those answers.

#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

#include "e2e_support.h"
#include "tests/sanitizers/sanitizer_build.h"
#include "x11_probe.h"

using namespace tapisto::testing;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDeadlineMs = 10000;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(UnderDwm, WindowAndWallpaperComeAtOnceAndATermSaves)
{
    X11Probe x;
    ASSERT_TRUE(x.connected()) << "no X server";
    QTemporaryDir pics;
    writeSolidBmp(pics.filePath("green.bmp"), qRgb(30, 200, 30));
    ProgramUnderTest app;
    {
        QSettings ini(app.iniPath(), QSettings::IniFormat);
        ini.setValue("Tapisto/PathName", pics.path());
        ini.setValue("Tapisto/Mode_Flag", "0");
        ini.setValue("Tapisto/ConfFlag", "1");
        ini.sync();
    }
    const auto start = Clock::now();
    ASSERT_TRUE(app.start());
    uint32_t window = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = x.clientsOf(app.process.processId());
        if (clients.empty() || !x.viewable(clients[0]))
            return false;
        window = clients[0];
        return true;
    }, kDeadlineMs));
    const double windowAfter = secondsSince(start);
    ASSERT_TRUE(waitUntil([&] { return x.rootPixmap("_XROOTPMAP_ID").has_value(); }, kDeadlineMs));
    const double wallpaperAfter = secondsSince(start);
    std::printf("dwm: window after %.3f s, wallpaper after %.3f s\n", windowAfter, wallpaperAfter);
    // Generous bounds, far under a wait for an answer that never comes
    // (0.5 s for each state, 1 s for the frame). Under AddressSanitizer the
    // start takes up to about a second; the waits would still put the
    // wallpaper 2 s later.
    EXPECT_LT(windowAfter, tapisto::test::kAddressSanitizer ? 1.5 : 0.8);
    EXPECT_LT(wallpaperAfter, tapisto::test::kAddressSanitizer ? 2.0 : 1.2);
    EXPECT_EQ(x.rootPixel(x.rootWidth() - 10, x.rootHeight() - 10), 0x1EC81Eu);  // clear of the bar

    ::kill(pid_t(app.process.processId()), SIGTERM);
    ASSERT_TRUE(app.process.waitForFinished(kDeadlineMs));
    EXPECT_EQ(app.process.exitCode(), 0);
    QSettings ini(app.iniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Tapisto/IconFlag").toString(), "0");
    EXPECT_EQ(ini.value("Tapisto/PathName").toString(), pics.path());
}

}  // namespace
