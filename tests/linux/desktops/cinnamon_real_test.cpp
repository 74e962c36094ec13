// SPDX-License-Identifier: MIT
// Cinnamon for real: Debian's cinnamon (muffin) as the X11 compositor on an
// Xvfb of the test's own, rendering in software, with a second private bus
// daemon as its system bus; the screen's pixels show the picture it draws.

#include "real_desktop.h"

namespace tapisto {
namespace {

using namespace test;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Above the panel along the bottom.
const QRect kDesktop(0, 0, kWidth, kHeight - 100);

class RealCinnamon : public RealDesktop {
protected:
    void SetUp() override
    {
        std::string why;
        if (!installed({{"cinnamon", "cinnamon"}, {"csd-background", "cinnamon-settings-daemon"}, {"gsettings", "libglib2.0-bin"}, {"xrandr", "x11-xserver-utils"},
                        {"Xvfb", "xvfb"}}, &why))
            GTEST_SKIP() << why;
        startX(kWidth, kHeight);
        // muffin refuses Xvfb's own mode, which has no refresh rate: one
        // with timings takes its place.
        ASSERT_EQ(run({"sh", "-c",
                       "xrandr --newmode 640x480_60 23.75 640 664 720 800 480 483 487 500 -hsync +vsync &&"
                       " xrandr --addmode screen 640x480_60 && xrandr --output screen --mode 640x480_60"}),
                  0)
            << logs();
        const std::string config = std::string(std::getenv("XDG_CONFIG_HOME")) + "/cinnamon-monitors.xml";
        std::ofstream(config) << "<monitors version=\"2\"><configuration><logicalmonitor><x>0</x><y>0</y>"
                                 "<scale>1</scale><primary>yes</primary><monitor><monitorspec>"
                                 "<connector>screen</connector><vendor>unknown</vendor><product>unknown</product>"
                                 "<serial>unknown</serial></monitorspec><mode><width>640</width>"
                                 "<height>480</height><rate>59.375</rate></mode></monitor></logicalmonitor>"
                                 "</configuration></monitors>\n";
        startSystemBus();
        shareWithBusServices({{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}});
        ASSERT_EQ(run({"gsettings", "set", "org.cinnamon", "desktop-effects-workspace", "false"}), 0) << logs();
    }
};

// Two changes from one path whose picture changed in between: the shell
// draws each.
TEST_F(RealCinnamon, TheShellShowsEachPicture)
{
    const std::string first = dir_ / "first.bmp";
    writeBytes(first, smallBmp(qRgb(10, 20, 250)));
    ASSERT_EQ(run({"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", "'" + uriOf(first) + "'"}), 0);
    start("cinnamon", {"cinnamon", "--replace"},
          {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}, {"XDG_SESSION_TYPE", "x11"}});
    // The session starts the settings daemon's background part, which
    // draws the picture the shell shows once the session manager says the
    // session runs.
    start("session-manager", {TAPISTO_FAKE_SESSION_MANAGER});
    ASSERT_TRUE(eventually([] { return nameOnBus("org.gnome.SessionManager"); })) << logs();
    start("csd-background", {"csd-background"}, {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}});
    ASSERT_TRUE(eventually([&] { return areaIs(kDesktop, qRgb(10, 20, 250)); }, std::chrono::seconds(30)))
        << "the screen shows " << centre() << "\n" << logs();
    // The settings daemon heeds changes only a while after it has drawn its
    // first picture (longer on a loaded machine): a change of the tool's own,
    // made again under a new name until it shows, says that it listens
    // before the back end's changes are judged.
    bool listening = false;
    for (int i = 0; i < 15 && !listening; ++i) {
        const std::string ready = dir_ / ("ready" + std::to_string(i) + ".bmp");
        writeBytes(ready, smallBmp(qRgb(90, 90, 90)));
        ASSERT_EQ(run({"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", "'" + uriOf(ready) + "'"}),
                  0);
        listening = eventually([&] { return areaIs(kDesktop, qRgb(90, 90, 90)); }, std::chrono::seconds(2));
    }
    ASSERT_TRUE(listening) << "the settings daemon heeds no change; the screen shows " << centre() << "\n" << logs();

    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(DesktopKind::Cinnamon);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, kDesktop));
    }
}

}  // namespace
}  // namespace tapisto
