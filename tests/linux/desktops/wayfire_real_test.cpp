// SPDX-License-Identifier: MIT
// Wayfire for real: a headless wayfire of the test's own, the swaybg our back
// end starts on it, and grim to see what the output shows. Wayfire 0.7 wants
// a GPU's render node even headless; where there is none it cannot start,
// and the test says so.

#include "real_desktop.h"

#include <QImage>

namespace tapisto {
namespace {

using namespace test;

class RealWayfire : public RealDesktop {
protected:
    void SetUp() override
    {
        std::string why;
        if (!installed({{"wayfire", "wayfire"}, {"swaybg", "swaybg"}, {"grim", "grim"}}, &why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(inPrivateSession());
        runtime_ = std::getenv("XDG_RUNTIME_DIR");
        const std::string config = dir_ / "wayfire.ini";
        std::ofstream(config) << "[core]\nplugins =\n";
        ::unsetenv("DISPLAY");
        ::unsetenv("SWAYSOCK");
        env_ = {{"WLR_BACKENDS", "headless"},
                {"WLR_RENDERER", "pixman"},
                {"WLR_LIBINPUT_NO_DEVICES", "1"},
                {"WLR_HEADLESS_OUTPUTS", "1"},
                {"XDG_CURRENT_DESKTOP", "Wayfire"}};
        before_ = sockets();
        const pid_t pid = start("wayfire", {"wayfire", "-c", config});
        std::string socket;
        const bool up = eventually(
            [&] {
                socket = newSocket();
                return !socket.empty() || ::waitpid(pid, nullptr, WNOHANG) == pid;
            },
            std::chrono::seconds(10));
        if (socket.empty()) {
            const std::string log = readAll(dir_ / "wayfire.log");
            if (log.find("Failed to get DRM file descriptor") != std::string::npos)
                GTEST_SKIP() << "wayfire cannot start here: it wants a GPU's render node (/dev/dri) even headless";
            FAIL() << (up ? "wayfire ended" : "wayfire made no socket") << ":\n" << log;
        }
        ::setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
        env_["WAYLAND_DISPLAY"] = socket;
    }

    std::vector<std::string> sockets() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(runtime_)) {
            const std::string n = e.path().filename();
            if (n.rfind("wayland-", 0) == 0 && n.find('.') == std::string::npos)
                names.push_back(n);
        }
        return names;
    }

    std::string newSocket() const
    {
        for (const std::string& n : sockets()) {
            if (std::find(before_.begin(), before_.end(), n) == before_.end())
                return n;
        }
        return {};
    }

    // Whether grim's picture of the output is `colour` all over.
    bool outputIs(QRgb colour)
    {
        const std::string shot = dir_ / "shot.png";
        fs::remove(shot);
        if (run({"grim", shot}) != 0)
            return false;
        const QImage image(QString::fromStdString(shot));
        if (image.isNull())
            return false;
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7) {
                const QRgb p = image.pixel(x, y);
                if (std::abs(qRed(p) - qRed(colour)) > 3 || std::abs(qGreen(p) - qGreen(colour)) > 3 ||
                    std::abs(qBlue(p) - qBlue(colour)) > 3)
                    return false;
            }
        }
        return true;
    }

    std::string runtime_;
    std::vector<std::string> before_;
};

// Two changes from one path whose picture changed in between: the output
// shows each, through the swaybg the back end chosen for Wayfire starts.
TEST_F(RealWayfire, TheOutputShowsEachPicture)
{
    const DesktopKind kind = chooseDesktop({"Wayfire", "wayland", env_["WAYLAND_DISPLAY"], "", "wayfire"});
    ASSERT_EQ(kind, DesktopKind::Wlroots);
    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(kind);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(test::setAndSee(*desktop, picture, colour, [&](QRgb c) { return outputIs(c); }, [&] { return logs(); }));
    }
}

}  // namespace
}  // namespace tapisto
