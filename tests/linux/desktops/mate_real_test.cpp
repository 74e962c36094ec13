// SPDX-License-Identifier: MIT
// MATE for real: Debian's caja drawing the desktop under openbox on an Xvfb
// of the test's own, with the dconf the private bus starts; the screen's
// pixels show the picture it draws.

#include "real_desktop.h"

namespace tapisto {
namespace {

using namespace test;

const QRect kScreen(0, 0, 320, 240);

class RealMate : public RealDesktop {
protected:
    void SetUp() override
    {
        std::string why;
        if (!installed({{"caja", "caja"}, {"gsettings", "libglib2.0-bin"}, {"openbox", "openbox"}, {"Xvfb", "xvfb"}},
                       &why))
            GTEST_SKIP() << why;
        startX(320, 240);
        shareWithBusServices({{"XDG_CURRENT_DESKTOP", "MATE"}});
        startOpenbox();
        // No icons over the picture.
        for (const char* key : {"computer-icon-visible", "home-icon-visible", "trash-icon-visible",
                                "volumes-visible", "network-icon-visible"})
            ASSERT_EQ(run({"gsettings", "set", "org.mate.caja.desktop", key, "false"}), 0) << logs();
    }

    pid_t startCaja()
    {
        const pid_t pid = start("caja", {"caja", "-n", "--force-desktop"}, {{"XDG_CURRENT_DESKTOP", "MATE"}});
        EXPECT_TRUE(eventually([] { return nameOnBus("org.mate.Caja"); }, std::chrono::seconds(15))) << logs();
        return pid;
    }
};

// Two changes from one path whose picture changed in between: caja shows
// each, and shows it again when it starts anew (as at the next login).
TEST_F(RealMate, TheDesktopShowsEachPicture)
{
    pid_t caja = startCaja();
    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(DesktopKind::Mate);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, kScreen));
        end(caja);
        caja = startCaja();
        EXPECT_TRUE(eventually([&] { return areaIs(kScreen, colour); }))
            << "after a restart, colour " << std::hex << colour << ", the screen shows " << centre() << "\n"
            << logs();
    }
}

}  // namespace
}  // namespace tapisto
