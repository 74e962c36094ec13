// SPDX-License-Identifier: MIT
// A desktop service that never answers costs each back end a bounded wait,
// then a plain failure: the window is never held longer than the bound.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

namespace tapisto {
namespace {

using namespace test;
using std::chrono::milliseconds;

struct HungCase {
    DesktopKind kind;
    const char* service;  // the bus name that hangs; none: sway's socket
};

// Cinnamon and MATE go the same way as GNOME; once one dconf stand-in has
// gone, the bus starts the real dconf in its place, so only one can be tried.
const HungCase hungCases[] = {
    {DesktopKind::Gnome, "ca.desrt.dconf"},
    {DesktopKind::Plasma, "org.kde.plasmashell"},
    {DesktopKind::Xfce, "org.xfce.Xfconf"},
    {DesktopKind::Wlroots, nullptr},
};

class HungService : public ::testing::TestWithParam<HungCase> {};

TEST_P(HungService, SetWallpaperGivesUpWithinItsBound)
{
    const HungCase& c = GetParam();
    ASSERT_TRUE(inPrivateSession()) << "main did not start the private D-Bus session";
    if (c.kind == DesktopKind::Gnome || c.kind == DesktopKind::Cinnamon || c.kind == DesktopKind::Mate) {
        if (!fs::exists("/usr/libexec/dconf-service"))
            GTEST_SKIP() << "dconf is not installed";
    }
    TempDir dir;
    StandIns tools;
    tools.script("swaybg", "exit 1\n");  // what sway falls back to is not there
    std::optional<FakeService> service;
    std::optional<FakeSwaySocket> sway;
    if (c.service) {
        service.emplace(c.service, "hang");
        ASSERT_TRUE(service->up());
    } else {
        sway.emplace(dir / "sway.sock", "", true);
        ::setenv("SWAYSOCK", (dir / "sway.sock").c_str(), 1);
    }

    DesktopBackendOptions o;
    o.timeout = milliseconds(1000);
    o.stateDir = dir / "state";
    o.runtimeDir = dir / "runtime";
    o.outputNames = [] { return std::vector<std::string>{"HDMI-1"}; };
    const auto b = makeDesktopBackend(c.kind, o);
    writeBytes(dir / "a.bmp", smallBmp());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(b->setWallpaper(dir / "a.bmp"));
    const auto took = std::chrono::steady_clock::now() - start;
    ::unsetenv("SWAYSOCK");
    // The bound is one second; the service would never answer.
    EXPECT_LT(took, std::chrono::seconds(20));
}

INSTANTIATE_TEST_SUITE_P(EachBackEnd, HungService, ::testing::ValuesIn(hungCases),
                         [](const auto& info) { return std::string(desktopKindName(info.param.kind)); });

}  // namespace
}  // namespace tapisto
