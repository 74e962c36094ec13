// SPDX-License-Identifier: MIT
// LXQt for real: Debian's pcmanfm-qt drawing the desktop (as the LXQt
// session starts it) under openbox on an Xvfb of the test's own; its desktop
// window, black by default, covers the root window, so only a picture it
// takes shows.

#include "real_desktop.h"


#include <QSettings>

namespace tapisto {
namespace {

using namespace test;

class RealLxqt : public RealDesktop {
protected:
    static std::string settingsFile() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/pcmanfm-qt/lxqt/settings.conf"; }

    void SetUp() override
    {
        std::string why;
        if (!installed({{"pcmanfm-qt", "pcmanfm-qt"}, {"openbox", "openbox"}, {"Xvfb", "xvfb"}}, &why))
            GTEST_SKIP() << why;
        // Each test starts from no settings of pcmanfm-qt's.
        fs::remove_all(fs::path(settingsFile()).parent_path().parent_path());
        startX(320, 240);
        shareWithBusServices();
        startOpenbox();
    }

    void startDesktop(QRgb background = qRgb(0, 0, 0))
    {
        start("pcmanfm-qt", {"pcmanfm-qt", "--desktop", "--profile=lxqt"});
        ASSERT_TRUE(eventually([] { return nameOnBus("org.pcmanfm.PCManFM"); }, std::chrono::seconds(15)))
            << logs();
        // Its desktop window is up once the screen is its background colour.
        ASSERT_TRUE(eventually([&] { return areaIs(QRect(0, 0, 320, 240), background); })) << logs();
    }
};

// Two changes from one path whose picture changed in between: each shows,
// over the desktop window, where the root window's pixmap never would.
TEST_F(RealLxqt, TheDesktopShowsEachPicture)
{
    startDesktop();
    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend(DesktopKind::Lxqt);
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(*desktop, picture, colour, QRect(0, 0, 320, 240)));
    }
    // What the desktop keeps is a link of the picture under the data folder,
    // the only one left there.
    const std::string kept = QSettings(QString::fromStdString(settingsFile()), QSettings::IniFormat)
                                 .value("Desktop/Wallpaper")
                                 .toString()
                                 .toStdString();
    EXPECT_EQ(fs::path(kept).parent_path().parent_path(), fs::path(dir_ / "state/lxqt"));
    EXPECT_TRUE(sameFile(kept, picture));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "state/lxqt"), fs::directory_iterator()), 1);

    // A file that is no picture changes nothing.
    writeBytes(picture, "not a picture");
    EXPECT_FALSE(desktop->setWallpaper(picture));
    EXPECT_TRUE(areaIs(QRect(0, 0, 320, 240), qRgb(200, 40, 90)));
}

// A name its settings file or a command line would not carry whole reaches
// the desktop as a plain one.
TEST_F(RealLxqt, AnyFileNameShows)
{
    startDesktop();
    const std::string picture = dir_ / "say \"cheese\"\nnow --profile=x.bmp";
    writeBytes(picture, smallBmp(qRgb(32, 192, 64)));
    ASSERT_TRUE(backend(DesktopKind::Lxqt)->setWallpaper(picture));
    EXPECT_TRUE(eventually([&] { return areaIs(QRect(0, 0, 320, 240), qRgb(32, 192, 64)); })) << centre();
    const QString kept =
        QSettings(QString::fromStdString(settingsFile()), QSettings::IniFormat).value("Desktop/Wallpaper").toString();
    EXPECT_EQ(fs::path(kept.toStdString()).filename(), "wallpaper.bmp");
}

// Over D-Bus any UTF-8 folder reaches it: a state folder with a space in
// its name serves. One that is a link (to a folder of the user's) or a file
// is left as it is, nothing behind it is touched, and a private folder in
// the runtime folder serves instead. Where none can, one line says so.
TEST_F(RealLxqt, AnyUtf8FolderServesAndOneThatCannotIsLeft)
{
    startDesktop();
    const std::string picture = dir_ / "picture.bmp";
    const UsersFiles victim(dir_ / "victim");
    const std::string spaced = dir_ / "my state \xe5\xa3\x81\xe7\xb4\x99";  // 壁紙
    fs::create_directories(dir_ / "state");
    fs::create_directory_symlink(victim.dir(), dir_ / "state/lxqt");
    fs::create_directories(dir_ / "filed");
    std::ofstream(dir_ / "filed/lxqt") << "the user's";
    struct Case {
        std::string stateDir, runtimeDir, keptIn;
    };
    const Case cases[] = {
        {spaced, dir_ / "runtime", spaced + "/lxqt"},
        {dir_ / "state", dir_ / "runtime", dir_ / "runtime/lxqt"},
        {dir_ / "filed", dir_ / "runtime", dir_ / "runtime/lxqt"},
    };
    const QRgb colours[] = {qRgb(32, 192, 64), qRgb(200, 40, 90), qRgb(20, 30, 200)};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.stateDir);
        writeBytes(picture, smallBmp(colours[i]));
        DesktopBackendOptions options;
        options.stateDir = c.stateDir;
        options.runtimeDir = c.runtimeDir;
        ASSERT_TRUE(makeDesktopBackend(DesktopKind::Lxqt, options)->setWallpaper(picture));
        EXPECT_TRUE(eventually([&] { return areaIs(QRect(0, 0, 320, 240), colours[i]); })) << centre() << logs();
        const std::string kept = QSettings(QString::fromStdString(settingsFile()), QSettings::IniFormat)
                                     .value("Desktop/Wallpaper")
                                     .toString()
                                     .toStdString();
        EXPECT_EQ(fs::path(kept).parent_path().parent_path(), fs::path(c.keptIn));
        EXPECT_TRUE(sameFile(kept, picture));
        EXPECT_TRUE(victim.intact());
        EXPECT_EQ(readAll(dir_ / "filed/lxqt"), "the user's");
    }

    DesktopBackendOptions none;
    none.stateDir = dir_ / "filed";
    none.runtimeDir = dir_ / "filed";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(makeDesktopBackend(DesktopKind::Lxqt, none)->setWallpaper(picture));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("tapisto: cannot hand the wallpaper to pcmanfm-qt: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Without pcmanfm-qt's desktop nothing is sent: the root window is what shows.
TEST_F(RealLxqt, WithoutItsDesktopItTakesNothing)
{
    const std::string picture = dir_ / "picture.bmp";
    writeBytes(picture, smallBmp());
    EXPECT_FALSE(backend(DesktopKind::Lxqt)->setWallpaper(picture));
    EXPECT_FALSE(fs::exists(dir_ / "state/lxqt") && !fs::is_empty(dir_ / "state/lxqt"));
}

// The scaling the user chose stays: a picture of another shape, centred,
// leaves the desktop's colour around it.
TEST_F(RealLxqt, TheUsersScalingStays)
{
    const std::string settings = settingsFile();
    fs::create_directories(fs::path(settings).parent_path());
    std::ofstream(settings) << "[Desktop]\nWallpaperMode=center\nBgColor=#0000ff\n";
    startDesktop(qRgb(0, 0, 255));
    const std::string picture = dir_ / "picture.bmp";
    writeBytes(picture, smallBmp(qRgb(32, 192, 64)));
    ASSERT_TRUE(backend(DesktopKind::Lxqt)->setWallpaper(picture));
    // 4 x 3 pixels in the middle of 320 x 240, blue all around.
    EXPECT_TRUE(eventually([&] { return areaIs(QRect(159, 119, 2, 2), qRgb(32, 192, 64)); })) << centre();
    EXPECT_TRUE(areaIs(QRect(0, 0, 320, 100), qRgb(0, 0, 255))) << centre();
    EXPECT_EQ(QSettings(QString::fromStdString(settings), QSettings::IniFormat)
                  .value("Desktop/WallpaperMode")
                  .toString(),
              "center");
}

}  // namespace
}  // namespace tapisto
