// SPDX-License-Identifier: MIT
// Xfce for real: Debian's xfdesktop under openbox on an Xvfb of the test's
// own, with the xfconfd the private bus starts; the screen's pixels show the
// picture it draws. (Xvfb gives GTK one monitor, whatever its screens: the
// monitors xfdesktop manages are the ones it notes a backdrop for.)

#include "real_desktop.h"

namespace tapisto {
namespace {

using namespace test;

const QRect kClear(0, 0, 320, 240);

class RealXfce : public RealDesktop {
protected:
    void SetUp() override
    {
        std::string why;
        if (!installed({{"xfdesktop", "xfdesktop4"}, {"xfconf-query", "xfconf"}, {"openbox", "openbox"},
                        {"Xvfb", "xvfb"}},
                       &why))
            GTEST_SKIP() << why;
        if (growsLater_) {
            // A screen that can grow to 640 x 480, shown at 320 x 240.
            startX(640, 480);
            ASSERT_EQ(run({"sh", "-c",
                           "xrandr --newmode 320x240_60 6.00 320 336 368 416 240 243 247 250 -hsync +vsync &&"
                           " xrandr --addmode screen 320x240_60 && xrandr --output screen --mode 320x240_60"}),
                      0)
                << logs();
        } else {
            startX(320, 240);
        }
        shareWithBusServices({{"XDG_CURRENT_DESKTOP", "XFCE"}});
        startOpenbox();
        // No icons over the picture.
        ASSERT_EQ(run({"xfconf-query", "-c", "xfce4-desktop", "-p", "/desktop-icons/style", "-n", "-t", "int", "-s",
                       "0"}),
                  0)
            << logs();
        start("xfdesktop", {"xfdesktop", "--sm-client-disable"}, {{"XDG_CURRENT_DESKTOP", "XFCE"}});
        // xfdesktop notes a backdrop for each monitor and workspace it
        // manages once it draws them.
        ASSERT_TRUE(eventually([&] { return !lastImages().empty(); }, std::chrono::seconds(15))) << logs();
    }

    std::vector<std::string> lastImages()
    {
        const std::string out = dir_ / "properties";
        if (run({"sh", "-c", "xfconf-query -c xfce4-desktop -l > '" + out + "'"}) != 0)
            return {};
        std::vector<std::string> names;
        std::istringstream lines(readAll(out));
        for (std::string line; std::getline(lines, line);) {
            if (line.size() > 11 && line.compare(line.size() - 11, 11, "/last-image") == 0)
                names.push_back(line);
        }
        return names;
    }

    bool growsLater_ = false;
};

class RealXfceScreenGrows : public RealXfce {
protected:
    RealXfceScreenGrows() { growsLater_ = true; }
};

// Two changes from one path whose picture changed in between: the desktop
// shows each, and every monitor and workspace it manages has it.
TEST_F(RealXfce, TheDesktopShowsEachPictureOnEveryMonitor)
{
    const auto managed = lastImages();
    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(DesktopKind::Xfce);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, kClear));
    }
    for (const std::string& property : managed) {
        const std::string out = dir_ / "value";
        ASSERT_EQ(run({"sh", "-c", "xfconf-query -c xfce4-desktop -p '" + property + "' > '" + out + "'"}), 0);
        EXPECT_TRUE(sameFile(readAll(out).substr(0, readAll(out).find('\n')), picture)) << property;
    }
}

// The screen grows under the desktop (a monitor's mode changed, through
// RandR): xfdesktop draws the picture over the new area itself.
TEST_F(RealXfceScreenGrows, TheDesktopRedrawsTheGrownScreenItself)
{
    const std::string picture = dir_ / "picture.bmp";
    writeBytes(picture, smallBmp(qRgb(32, 192, 64)));
    ASSERT_TRUE(backend(DesktopKind::Xfce)->setWallpaper(picture));
    ASSERT_TRUE(eventually([&] { return areaIs(kClear, qRgb(32, 192, 64)); })) << centre() << "\n" << logs();
    ASSERT_EQ(run({"xrandr", "--output", "screen", "--mode", "640x480"}), 0) << logs();
    EXPECT_TRUE(eventually([&] { return areaIs(QRect(0, 0, 640, 480), qRgb(32, 192, 64)); }))
        << "the grown screen shows " << std::hex << pixels(QRect(600, 400, 1, 1)).front() << "\n" << logs();
}

}  // namespace
}  // namespace tapisto
