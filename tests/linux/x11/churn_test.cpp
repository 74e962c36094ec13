// SPDX-License-Identifier: MIT
// Hundreds of changes in a row, as a long session with a short interval makes
// them: each must free the pixmap of the one before. A setter that leaks grows
// the server by a screenful per change and, after about 255 changes, finds the
// server refusing new clients.

#include "platform/linux/x11/x11_root_wallpaper.h"
#include "x11_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(RootWallpaperChurnTest, ThreeHundredChangesLeaveTheServerAsLarge) {
    if (x11test::bmpsuite().empty())
        FAIL() << "bmpsuite test data not found at " TAPISTO_BMPSUITE_DIR;
    x11test::Connection& probe = x11test::probe();
    const int server = probe.serverPid();
    ASSERT_GT(server, 0);
    const std::string pictures[] = {(x11test::bmpsuite() / "good" / "rgb24.bmp").string(),
                                    (x11test::bmpsuite() / "good" / "pal8.bmp").string()};
    tapisto::X11RootWallpaper setter;

    // Warm up: the server's first pixmaps and our first clients settle its heap.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(setter.set(pictures[i % 2]));
    const long before = x11test::residentKiB(server);
    ASSERT_GT(before, 0);

    constexpr int kChanges = 320;
    int failed = 0;
    for (int i = 0; i < kChanges; ++i)
        failed += setter.set(pictures[i % 2]) ? 0 : 1;
    EXPECT_EQ(failed, 0);

    const long growth = x11test::residentKiB(server) - before;
    const long screenKiB = long(probe.rootSize().width()) * probe.rootSize().height() * 4 / 1024;
    EXPECT_LT(growth, 4 * screenKiB) << "the server grew by " << growth << " KiB";
    const uint32_t pixmap = probe.pixmapProperty("_XROOTPMAP_ID");
    EXPECT_NE(pixmap, 0u);
    EXPECT_EQ(probe.pixmapProperty("ESETROOT_PMAP_ID"), pixmap);
    EXPECT_TRUE(probe.pixmapExists(pixmap));
}

}  // namespace
