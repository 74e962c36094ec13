// SPDX-License-Identifier: MIT
// Budgie for real: Debian's budgie-wm (which draws the background from
// GNOME's keys) as the X11 compositor on an Xvfb of the test's own,
// rendering in software, with a second private bus daemon as its system bus;
// the session names itself as Budgie's does, and the back end chosen from
// that must make the screen show each picture.

#include "real_desktop.h"

namespace tapisto {
namespace {

using namespace test;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const QRect kDesktop(0, 0, kWidth, kHeight);

class RealBudgie : public RealDesktop {
protected:
    void SetUp() override
    {
        std::string why;
        if (!installed({{"budgie-wm", "budgie-desktop"}, {"gsettings", "libglib2.0-bin"}, {"Xvfb", "xvfb"}}, &why))
            GTEST_SKIP() << why;
        startX(kWidth, kHeight);
        startSystemBus();
        shareWithBusServices({{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}});
    }
};

// Two changes from one path whose picture changed in between: the window
// manager draws each.
TEST_F(RealBudgie, TheDesktopShowsEachPicture)
{
    const std::string first = dir_ / "first.bmp";
    writeBytes(first, smallBmp(qRgb(10, 20, 250)));
    ASSERT_EQ(run({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", "'" + uriOf(first) + "'"}), 0);
    start("budgie-wm", {"budgie-wm", "--x11", "--replace", "--sm-disable"},
          {{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}, {"XDG_SESSION_TYPE", "x11"}});
    ASSERT_TRUE(eventually([&] { return areaIs(kDesktop, qRgb(10, 20, 250)); }, std::chrono::seconds(30)))
        << "the screen shows " << centre() << "\n" << logs();

    const DesktopKind kind = chooseDesktop({"Budgie:GNOME", "x11", "", "", "budgie-desktop"});
    ASSERT_EQ(kind, DesktopKind::Gnome);
    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(kind);
    // budgie-wm loads a picture again only when the key names another file
    // (it watches no file): each change must name a file of its own.
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, kDesktop));
    }
}

}  // namespace
}  // namespace tapisto
