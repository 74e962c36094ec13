// SPDX-License-Identifier: MIT
#include "platform/linux/listing/linux_file_probe.h"
#include "platform/linux/system/linux_program_folder.h"
#include "platform/linux/system/linux_program_end.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/linux/system/linux_clock.h"
#include "platform/common/system_random.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>

// No QCoreApplication here unless a test makes one for itself.

namespace tapisto {
namespace {

TEST(LinuxClock, SecondsSinceMidnightHasAFractionAndMatchesTheTime)
{
    LinuxClock clock;
    // The clock is read between two Qt readings, so the result has to lie between them however
    // slowly the test runs.
    const int before = QTime::currentTime().msecsSinceStartOfDay();
    const float s = clock.secondsSinceMidnight();
    const int after = QTime::currentTime().msecsSinceStartOfDay();
    if (after < before)
        GTEST_SKIP() << "midnight passed";
    // A float near 86400 is good to about 8 ms.
    EXPECT_GE(s, before / 1000.0f - 0.01f);
    EXPECT_LE(s, after / 1000.0f + 0.01f);
    // Rounding alone could break this bound: the float nearest to 86399.998 is 86400.
    EXPECT_LT(s, 86400.0f);
}

TEST(LinuxClock, NowIsTheLocalDateAndTime)
{
    LinuxClock clock;
    const QDateTime before = QDateTime::currentDateTime();
    const LocalDateTime t = clock.now();
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime got(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    ASSERT_TRUE(got.isValid());
    // The result has whole seconds only. Read at 12:00:05.700 it says 12:00:05, which is before
    // the first reading, so that reading loses its milliseconds too.
    EXPECT_GE(got, before.addMSecs(-before.time().msec()));
    EXPECT_LE(got, after);
    // Qt counts the days from 1 for Monday to 7 for Sunday, and dayOfWeek has to count the same
    // way.
    EXPECT_EQ(t.dayOfWeek, got.date().dayOfWeek());
}

// The boot clock, which a suspend moves on, not the monotonic one.
TEST(LinuxElapsedClock, ReadsTheClockThatCountsASuspend)
{
    const auto boot = [] {
        timespec t{};
        clock_gettime(CLOCK_BOOTTIME, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    LinuxElapsedClock clock;
    // No tolerance here, unlike the float test: a double still tells nanoseconds apart after weeks
    // of uptime.
    const double before = boot();
    const double s = clock.secondsElapsed();
    const double after = boot();
    EXPECT_GE(s, before);
    EXPECT_LE(s, after);
}

TEST(LinuxFileProbe, FilesAndLinksToThemOnly)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("tapisto-probe-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "folder.bmp");
    std::ofstream(root / "壁紙 $(x).bmp") << "x";
    fs::create_symlink(root / "壁紙 $(x).bmp", root / "link.bmp");
    fs::create_symlink(root / "gone.bmp", root / "dangling.bmp");
    // An empty name joined to root gives root with a slash at its end, so that row asks about a
    // folder. Nothing ever creates gone.bmp, the target of the dangling link.
    const std::pair<const char*, bool> cases[] = {
        {"壁紙 $(x).bmp", true}, {"link.bmp", true},     {"folder.bmp", false},
        {"gone.bmp", false},       {"dangling.bmp", false}, {"", false},
    };
    LinuxFileProbe probe;
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(probe.isFile((root / name).string()), expected) << name;
    fs::remove_all(root);
}

TEST(SystemRandom, BitsMapBelowOne)
{
    // Only the upper 24 bits count, as many as a float holds exactly: 0xFF gives 0, and all ones
    // give 0xFFFFFF / 2^24. Dividing the full 32 bits as a float would round that last case up to
    // 1.
    const std::pair<std::uint32_t, float> cases[] = {
        {0u, 0.0f},
        {0xFFu, 0.0f},
        {0x80000000u, 0.5f},
        {0xFFFFFFFFu, 1.0f - 0x1p-24f},
    };
    for (auto [bits, expected] : cases)
        EXPECT_EQ(SystemRandom::fromBits(bits), expected) << bits;

    SystemRandom maxed([] { return 0xFFFFFFFFu; });
    EXPECT_LT(maxed.next(), 1.0f);
}

TEST(SystemRandom, AMillionDrawsStayInTheUnitRange)
{
    SystemRandom r;
    r.randomize();
    double sum = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const float x = r.next();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        // Scaling by 2^24 changes only the exponent and so rounds nothing; the product is whole
        // exactly when x is a multiple of 2^-24.
        ASSERT_EQ(std::ldexp(x, 24), std::floor(std::ldexp(x, 24))) << "not 24 bits";
        sum += x;
    }
    // The mean of a million even draws strays by about 0.0003, so 0.01 leaves room for whatever
    // seed randomize() picks.
    EXPECT_NEAR(sum / 1e6, 0.5, 0.01);
}

TEST(SystemRandom, RandomizeLeavesTheFixedStartingSequence)
{
    SystemRandom a, b, c;
    c.randomize();
    std::vector<float> sa, sb, sc;
    for (int i = 0; i < 8; ++i) {
        sa.push_back(a.next());
        sb.push_back(b.next());
        sc.push_back(c.next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
}

TEST(ProcessEndDeathTest, EndsAtOnceWithTheStreamsFlushed)
{
    // The block runs in a child process whose stderr is matched. Full buffering holds the text
    // back until something flushes it: an end without a flush would print nothing, and a plain
    // exit() would add "+atexit", which the closing $ rejects. The buffer is static because the
    // stream uses it until the process ends.
    EXPECT_EXIT(
        {
            static char buffer[256];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::atexit([] { std::fputs("+atexit", stderr); });
            std::fputs("buffered", stderr);
            LinuxProgramEnd().endNow();
        },
        ::testing::ExitedWithCode(0), "^buffered$");
}

TEST(LinuxProgramFolder, IsTheExecutablesFolderWithOrWithoutAnApplication)
{
    const std::string expected =
        std::filesystem::canonical("/proc/self/exe").parent_path().string();
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(LinuxProgramFolder().path(), expected);

    // QCoreApplication keeps referring to argc and argv, so they are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "tapisto_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(LinuxProgramFolder().path(), expected);
}

TEST(LinuxProgramFolder, AnInstalledCopyTakesItsSharedWallpaperFolder)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tapisto-folder-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // <prefix>/bin with <prefix>/share/tapisto/wallpapers: an install.
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/tapisto/wallpapers");
    // <prefix>/bin without it: a bin/ of something else.
    fs::create_directories(root / "opt/bin");
    fs::create_directories(root / "opt/share/tapisto");
    // A file, not a folder, where the wallpapers would be.
    fs::create_directories(root / "odd/bin");
    fs::create_directories(root / "odd/share/tapisto");
    std::ofstream(root / "odd/share/tapisto/wallpapers") << "x";
    // A build tree or an unpacked copy beside a share/ of its own.
    fs::create_directories(root / "build/app");
    fs::create_directories(root / "build/share/tapisto/wallpapers");

    // The shared folder is taken only when the last part of the path is bin and the wallpapers
    // beside it are a folder. So build/app keeps its own path despite a fitting share/, and a
    // folder that does not exist comes back unchanged.
    const std::pair<fs::path, fs::path> cases[] = {
        {root / "usr/bin", root / "usr/share/tapisto/wallpapers"},
        {root / "opt/bin", root / "opt/bin"},
        {root / "odd/bin", root / "odd/bin"},
        {root / "build/app", root / "build/app"},
        {root / "usr/share", root / "usr/share"},
        {root / "missing/bin", root / "missing/bin"},
    };
    for (const auto& [exe, expected] : cases)
        EXPECT_EQ(LinuxProgramFolder::forExecutableFolder(exe.string()), expected.string()) << exe;
    fs::remove_all(root);
}

TEST(QtScreenMetrics, WithoutAScreenIs15)
{
    // With an application there could be a screen to ask. 15 is what 96 dots to the inch give:
    // 1440 twips / 96.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QtScreenMetrics m;
    EXPECT_EQ(m.twipsPerPixelX(), 15.0f);
    EXPECT_EQ(m.twipsPerPixelY(), 15.0f);
}

}  // namespace
}  // namespace tapisto
