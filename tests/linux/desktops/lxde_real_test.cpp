// SPDX-License-Identifier: MIT
// LXDE for real: Debian's pcmanfm drawing the desktop (as the LXDE session
// starts it) under openbox on an Xvfb of the test's own; its desktop window,
// black by default, covers the root window, so only a picture it takes shows.

#include "real_desktop.h"


#include <QSettings>

#include <functional>

namespace tapisto {
namespace {

using namespace test;

// The screen's right half: pcmanfm puts its icons (the wastebasket) on the
// left.
const QRect kClear(200, 0, 120, 240);

class RealLxde : public RealDesktop {
protected:
    static std::string settingsFile()
    {
        return std::string(std::getenv("XDG_CONFIG_HOME")) + "/pcmanfm/LXDE/desktop-items-0.conf";
    }

    void SetUp() override
    {
        std::string why;
        if (!installed({{"pcmanfm", "pcmanfm"}, {"openbox", "openbox"}, {"Xvfb", "xvfb"}}, &why))
            GTEST_SKIP() << why;
        // Each test starts from no settings of pcmanfm's.
        fs::remove_all(fs::path(settingsFile()).parent_path().parent_path());
        startX(320, 240);
        shareWithBusServices();
        startOpenbox();
    }

    void startDesktop(QRgb background = qRgb(0, 0, 0))
    {
        start("pcmanfm", {"pcmanfm", "--desktop", "--profile", "LXDE"});
        // Its desktop window is up once the screen is its background colour.
        ASSERT_TRUE(eventually([&] { return areaIs(kClear, background); })) << centre() << "\n" << logs() << readAll(settingsFile());
        ASSERT_TRUE(eventually([&] { return !listening().empty(); })) << logs();
    }

    // The socket pcmanfm hands its command lines to the running one through.
    static std::string listening()
    {
        for (const auto& e : fs::directory_iterator(std::getenv("XDG_RUNTIME_DIR"))) {
            if (e.path().filename().string().rfind("pcmanfm-socket-", 0) == 0)
                return e.path();
        }
        return {};
    }

    static std::string kept()
    {
        return QSettings(QString::fromStdString(settingsFile()), QSettings::IniFormat)
            .value("*/wallpaper")
            .toString()
            .toStdString();
    }
};

// Two changes from one path whose picture changed in between: each shows,
// over the desktop window, where the root window's pixmap never would.
TEST_F(RealLxde, TheDesktopShowsEachPicture)
{
    startDesktop();
    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(DesktopKind::Lxde);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, kClear));
    }
    // What the desktop keeps is a link of the picture under the data folder,
    // the only one left there.
    // pcmanfm writes its settings a moment after the change.
    EXPECT_TRUE(eventually([&] { return sameFile(kept(), picture); }))
        << "kept: " << kept() << "\n" << readAll(settingsFile()) << logs();
    EXPECT_EQ(fs::path(kept()).parent_path().parent_path(), fs::path(dir_ / "state/lxde"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "state/lxde"), fs::directory_iterator()), 1);

    // A file that is no picture changes nothing.
    writeBytes(picture, "not a picture");
    EXPECT_FALSE(desktop->setWallpaper(picture));
    EXPECT_TRUE(areaIs(kClear, qRgb(200, 40, 90)));
}

// A name that no command line or key file would carry whole reaches the
// desktop as a plain one.
TEST_F(RealLxde, AnyFileNameShows)
{
    startDesktop();
    const std::string picture = dir_ / "say \"cheese\"\nnow --profile=x.bmp";
    writeBytes(picture, smallBmp(qRgb(32, 192, 64)));
    ASSERT_TRUE(backend(DesktopKind::Lxde)->setWallpaper(picture));
    EXPECT_TRUE(eventually([&] { return areaIs(kClear, qRgb(32, 192, 64)); })) << centre();
    EXPECT_TRUE(eventually([&] { return fs::path(kept()).filename() == "wallpaper.bmp"; })) << kept();
}

// A state folder that cannot be used (a link to a folder of the user's, a
// file, another user's, a name no command line carries) is left as it is,
// and nothing behind it is touched: a private folder in the runtime folder
// takes the picture instead, and the desktop shows it.
TEST_F(RealLxde, AStateFolderThatCannotBeUsedIsLeftAndTheRuntimeFolderServes)
{
    startDesktop();
    const std::string picture = dir_ / "picture.bmp";
    const UsersFiles victim(dir_ / "victim");
    struct Case {
        const char* what;
        std::string stateDir;
        std::function<bool()> prepare;  // false: not possible here
    };
    const std::string lxde = dir_ / "state/lxde";
    fs::create_directories(dir_ / "state");
    const Case cases[] = {
        {"a link to the user's folder", dir_ / "state",
         [&] { fs::create_directory_symlink(victim.dir(), lxde); return true; }},
        {"a file", dir_ / "state", [&] { std::ofstream(lxde) << "the user's"; return true; }},
        {"another user's folder", dir_ / "state",
         [&] { fs::create_directory(lxde); return ::geteuid() == 0 && ::chown(lxde.c_str(), 65534, 65534) == 0; }},
        {"a name with a space", dir_ / "my state", [] { return true; }},
    };
    const QRgb colours[] = {qRgb(32, 192, 64), qRgb(200, 40, 90)};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(lxde, ec);
        if (!c.prepare())
            continue;
        const QRgb colour = colours[i++ % 2];
        writeBytes(picture, smallBmp(colour));
        DesktopBackendOptions options;
        options.stateDir = c.stateDir;
        options.runtimeDir = dir_ / "runtime";
        ASSERT_TRUE(makeDesktopBackend(DesktopKind::Lxde, options)->setWallpaper(picture));
        EXPECT_TRUE(eventually([&] { return areaIs(kClear, colour); })) << centre() << "\n" << logs();
        EXPECT_TRUE(eventually([&] {
            return fs::path(kept()).parent_path().parent_path() == dir_ / "runtime/lxde" && sameFile(kept(), picture);
        })) << kept();
        EXPECT_TRUE(victim.intact());
        if (fs::is_regular_file(lxde)) {
            EXPECT_EQ(readAll(lxde), "the user's");
        }
        EXPECT_FALSE(fs::exists(dir_ / "my state/lxde"));
    }
}

// Where neither folder can take it, the change says so in one line and
// leaves the desktop as it was.
TEST_F(RealLxde, WhereNoFolderCanTakeItOneLineSaysSo)
{
    startDesktop();
    const std::string picture = dir_ / "picture.bmp";
    writeBytes(picture, smallBmp());
    DesktopBackendOptions options;
    options.stateDir = dir_ / "state";
    options.runtimeDir = dir_ / "run time";
    fs::create_directories(options.stateDir);
    std::ofstream(options.stateDir + "/lxde") << "a file";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(makeDesktopBackend(DesktopKind::Lxde, options)->setWallpaper(picture));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("tapisto: cannot hand the wallpaper to pcmanfm: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(areaIs(kClear, qRgb(0, 0, 0))) << centre();
}

// Without pcmanfm's desktop nothing is run (a pcmanfm started to forward it
// would stay on as one with no desktop): the root window is what shows.
TEST_F(RealLxde, WithoutItsDesktopNothingRuns)
{
    const std::string picture = dir_ / "picture.bmp";
    writeBytes(picture, smallBmp());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(backend(DesktopKind::Lxde)->setWallpaper(picture));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(listening().empty());
}

// A pcmanfm that never answers (a socket left by one that died, say) is
// ended with everything it started once the change's time is up.
TEST_F(RealLxde, AHungCommandIsEndedInTime)
{
    const StandIns tools;
    const std::string pidFile = dir_ / "pcmanfm.pid";
    tools.script("pcmanfm", "echo $$ > '" + pidFile + "'\nsleep 60 &\nexec sleep 60\n");
    const std::string socketPath =
        std::string(std::getenv("XDG_RUNTIME_DIR")) + "/pcmanfm-socket--" + display_.substr(1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const std::string picture = dir_ / "picture.bmp";
    writeBytes(picture, smallBmp());
    DesktopBackendOptions options;
    options.stateDir = dir_ / "state";
    options.timeout = std::chrono::milliseconds(500);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(makeDesktopBackend(DesktopKind::Lxde, options)->setWallpaper(picture));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    const pid_t pid = static_cast<pid_t>(std::atol(readAll(pidFile).c_str()));
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(groupAlive(pid));
    EXPECT_TRUE(fs::is_empty(dir_ / "state/lxde"));
    ::close(listener);
    ::unlink(socketPath.c_str());
}

// The scaling the user chose stays: a picture of another shape, centred,
// leaves the desktop's colour around it.
TEST_F(RealLxde, TheUsersScalingStays)
{
    fs::create_directories(fs::path(settingsFile()).parent_path());
    std::ofstream(settingsFile()) << "[*]\nwallpaper_mode=center\nwallpaper_common=1\ndesktop_bg=#0000ff\n";
    startDesktop(qRgb(0, 0, 255));
    const std::string picture = dir_ / "picture.bmp";
    writeBytes(picture, smallBmp(qRgb(32, 192, 64)));
    ASSERT_TRUE(backend(DesktopKind::Lxde)->setWallpaper(picture));
    // 4 x 3 pixels in the middle of 320 x 240, blue all around.
    EXPECT_TRUE(eventually([&] { return areaIs(QRect(159, 119, 2, 2), qRgb(32, 192, 64)); })) << centre();
    EXPECT_TRUE(areaIs(kClear, qRgb(0, 0, 255))) << centre();
    EXPECT_TRUE(eventually([&] { return sameFile(kept(), picture); }))
        << "kept: " << kept() << "\n" << readAll(settingsFile()) << logs();
    EXPECT_EQ(QSettings(QString::fromStdString(settingsFile()), QSettings::IniFormat)
                  .value("*/wallpaper_mode")
                  .toString(),
              "center");
}

}  // namespace
}  // namespace tapisto
