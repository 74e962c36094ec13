// SPDX-License-Identifier: MIT
// Run on roots whose visual the setter does not draw (8-bit PseudoColor,
// 30-bit TrueColor): it must refuse and leave the root alone.

#include "platform/linux/x11/x11_root_wallpaper.h"
#include "x11_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(UnsupportedVisualTest, TheRootIsLeftAlone) {
    if (x11test::bmpsuite().empty())
        FAIL() << "bmpsuite test data not found at " TAPISTO_BMPSUITE_DIR;
    x11test::Connection& probe = x11test::probe();
    ASSERT_NE(probe.rootDepth(), 16);
    ASSERT_NE(probe.rootDepth(), 24);
    ASSERT_NE(probe.rootDepth(), 32);
    const std::vector<uint8_t> before = probe.grabBytes(probe.root(), probe.rootSize());
    ASSERT_FALSE(before.empty());

    EXPECT_FALSE(tapisto::X11RootWallpaper().set((x11test::bmpsuite() / "good" / "rgb24.bmp").string()));

    EXPECT_EQ(probe.pixmapProperty("_XROOTPMAP_ID"), 0u);
    EXPECT_EQ(probe.pixmapProperty("ESETROOT_PMAP_ID"), 0u);
    EXPECT_EQ(probe.grabBytes(probe.root(), probe.rootSize()), before);
}

}  // namespace
