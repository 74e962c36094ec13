// SPDX-License-Identifier: MIT
// GNOME for real: Debian's GNOME Shell as the X11 compositor on an Xvfb of
// the test's own, rendering in software, with a second private bus daemon as
// its system bus; the screen's pixels show the picture it draws, light and
// dark.

#include "real_desktop.h"

namespace tapisto {
namespace {

using namespace test;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Below the top bar.
const QRect kDesktop(0, 100, kWidth, kHeight - 100);

class RealGnome : public RealDesktop {
protected:
    void SetUp() override
    {
        std::string why;
        if (!installed({{"gnome-shell", "gnome-shell"}, {"gsettings", "libglib2.0-bin"}, {"xdotool", "xdotool"},
                        {"Xvfb", "xvfb"}},
                       &why))
            GTEST_SKIP() << why;
        // A screen that can grow to 800 x 600, shown at 640 x 480 (a mode
        // with timings, as mutter takes from RandR).
        startX(800, 600);
        ASSERT_EQ(run({"sh", "-c",
                       "xrandr --newmode 640x480_60 23.75 640 664 720 800 480 483 487 500 -hsync +vsync &&"
                       " xrandr --addmode screen 640x480_60 && xrandr --output screen --mode 640x480_60"}),
                  0)
            << logs();
        startSystemBus();
        shareWithBusServices({{"XDG_CURRENT_DESKTOP", "GNOME"}});
        ASSERT_EQ(gsettings("org.gnome.desktop.interface", "enable-animations", "false"), 0) << logs();
    }

    int gsettings(const std::string& schema, const std::string& key, const std::string& value)
    {
        return run({"gsettings", "set", schema, key, value});
    }

    void startShell()
    {
        start("gnome-shell", {"gnome-shell", "--x11", "--replace", "--sm-disable"},
              {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_TYPE", "x11"}});
        ASSERT_TRUE(eventually([] { return nameOnBus("org.gnome.Shell"); }, std::chrono::seconds(30))) << logs();
        // It opens in the overview; Escape leaves it for the desktop.
        ASSERT_TRUE(eventually(
            [&] {
                run({"xdotool", "key", "Escape"});
                return areaIs(kDesktop, shown_);
            },
            std::chrono::seconds(20)))
            << "the screen shows " << centre() << "\n" << logs();
    }

    // The picture at `path`, as its URI, straight into the settings.
    void setUri(const char* key, const std::string& path)
    {
        ASSERT_EQ(gsettings("org.gnome.desktop.background", key, "'" + uriOf(path) + "'"), 0) << logs();
    }

    QRgb shown_ = qRgb(0, 0, 0);
};

// Two changes from one path whose picture changed in between: the shell
// draws each; and it draws the last over the screen grown under it (a
// monitor's mode changed, through RandR) itself.
TEST_F(RealGnome, TheShellShowsEachPicture)
{
    const std::string first = dir_ / "first.bmp";
    writeBytes(first, smallBmp(qRgb(10, 20, 250)));
    setUri("picture-uri", first);
    shown_ = qRgb(10, 20, 250);
    startShell();

    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(DesktopKind::Gnome);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, kDesktop));
    }
    ASSERT_EQ(run({"xrandr", "--output", "screen", "--mode", "800x600"}), 0) << logs();
    EXPECT_TRUE(eventually([&] { return areaIs(QRect(0, 100, 800, 500), qRgb(200, 40, 90)); }))
        << "the grown screen shows " << std::hex << pixels(QRect(780, 580, 1, 1)).front() << "\n" << logs();
}

// With the dark style the shell draws picture-uri-dark: the picture the back
// end wrote there stays when only the light one changes, and the light one
// shows once the style is light again.
TEST_F(RealGnome, TheDarkStyleShowsTheDarkPicture)
{
    ASSERT_EQ(gsettings("org.gnome.desktop.interface", "color-scheme", "'prefer-dark'"), 0);
    const std::string first = dir_ / "first.bmp";
    writeBytes(first, smallBmp(qRgb(10, 20, 250)));
    setUri("picture-uri", first);
    setUri("picture-uri-dark", first);
    shown_ = qRgb(10, 20, 250);
    startShell();

    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(DesktopKind::Gnome);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, kDesktop));
    }
    const std::string light = dir_ / "light.bmp";
    writeBytes(light, smallBmp(qRgb(240, 200, 20)));
    setUri("picture-uri", light);
    EXPECT_FALSE(eventually([&] { return areaIs(kDesktop, qRgb(240, 200, 20)); }, std::chrono::seconds(2)));
    EXPECT_TRUE(areaIs(kDesktop, qRgb(200, 40, 90))) << centre();
    ASSERT_EQ(gsettings("org.gnome.desktop.interface", "color-scheme", "'default'"), 0);
    EXPECT_TRUE(eventually([&] { return areaIs(kDesktop, qRgb(240, 200, 20)); })) << centre();
}

}  // namespace
}  // namespace tapisto
