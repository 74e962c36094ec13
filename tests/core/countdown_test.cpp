// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/countdown.h"
#include "tests/doubles/fake_main_window.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

struct CountdownWorld {
    FakePlatform fp;
    // fp has to be declared first: members are built in declaration order, and the window is given
    // fp.log.
    FakeMainWindow window{fp.log};
    Module1 m;

    CountdownWorld()
    {
        m.settings.IntervalTime = 10;
        m.settings.Mode_Flag = 1;
        m.settings.PathName = "/w";
        m.wallpapers.WallpaperCount = 3;
        m.wallpapers.WallpaperTable[0] = "a.bmp";
        m.wallpapers.WallpaperTable[1] = "b.bmp";
        m.wallpapers.WallpaperTable[2] = "c.bmp";
    }

    // The elapsed-time clock; the wall clock only moves when a test moves it.
    void setClock(double elapsed) { fp.elapsed.seconds = elapsed; }

    void start(double at)
    {
        // The clock is set before the call because the countdown takes its start from it.
        setClock(at);
        StartCountdown(m, fp.platform, window);
    }
    void tick(double at)
    {
        setClock(at);
        CountdownTick(m, fp.platform, window);
    }
    int gaugeWrites() const
    {
        int n = 0;
        for (const auto& e : fp.log)
            n += e.rfind("SSPanel1.percent", 0) == 0;
        return n;
    }
};

// The world is a separate base so that a test can also build fresh ones of its own, as the
// stored-interval test does for each row.
struct CountdownFixture : CountdownWorld, ::testing::Test {};

}  // namespace

TEST_F(CountdownFixture, TenMinuteWorkedExample)
{
    start(36000.3);
    EXPECT_EQ(m.countdown.CountdownStart, 36000);
    EXPECT_EQ(m.countdown.CountdownSpan, 600);
    EXPECT_EQ(window.fill, 100);
    EXPECT_EQ(window.color, kGaugeBlue);

    // The percentage is the time left over the span, ties to even: at 33 seconds 567/600 is 94.5,
    // hence 94. The gauge follows only once the value is more than 5 below what it shows, so 95
    // still shows 100, and the final 0 leaves it at 4.
    const struct {
        int passed;
        int percent;
        int shown;
        uint32_t colour;
    } rows[] = {
        {1, 100, 100, kGaugeBlue},   {32, 95, 100, kGaugeBlue},   {33, 94, 94, kGaugeBlue},
        {69, 88, 88, kGaugeBlue},    {321, 46, 46, kGaugeBlue},   {357, 40, 40, kGaugeYellow},
        {501, 16, 16, kGaugeYellow}, {537, 10, 10, kGaugeRed},    {573, 4, 4, kGaugeRed},
        {600, 0, 4, kGaugeRed},
    };
    std::vector<int> steps;
    int row = 0;
    // Every second is ticked, since the shown value depends on the earlier falls and not just on
    // the time passed.
    for (int passed = 1; passed <= 600; ++passed) {
        const int before = window.fill;
        tick(36000.3 + passed);
        if (window.fill != before)
            steps.push_back(window.fill);
        if (row < int(std::size(rows)) && rows[row].passed == passed) {
            EXPECT_EQ(m.countdown.GaugePercent, rows[row].percent) << "passed " << passed;
            EXPECT_EQ(window.fill, rows[row].shown) << "passed " << passed;
            EXPECT_EQ(window.color, rows[row].colour) << "passed " << passed;
            ++row;
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{94, 88, 82, 76, 70, 64, 58, 52, 46, 40, 34, 28, 22, 16, 10, 4}));
    EXPECT_TRUE(fp.desktop.calls.empty()) << "exactly the interval is not yet due";

    // The draw is fixed so that the chosen picture is known: 0.7 must lead to index 2, c.bmp.
    fp.random.draws = {0.7f};
    tick(36000.3 + 601);
    ASSERT_EQ(fp.desktop.calls.size(), 1u);
    EXPECT_EQ(fp.desktop.calls[0].path, "/w/c.bmp");
    EXPECT_EQ(m.wallpapers.CurrentIndex, 2);
    EXPECT_EQ(m.countdown.CountdownStart, 36601);
    EXPECT_EQ(window.fill, 100);
    EXPECT_EQ(window.color, kGaugeBlue);
    EXPECT_EQ(m.countdown.ShownPercent, 100);
    // One write at the start, 16 falls and one refill after the change.
    EXPECT_EQ(gaugeWrites(), 1 + 16 + 1) << "the gauge is written on falls only";
}

TEST_F(CountdownFixture, OneMinuteSequence)
{
    m.settings.IntervalTime = 1;
    start(100.3);
    std::vector<int> steps;
    for (int passed = 1; passed <= 60; ++passed) {
        const int before = window.fill;
        tick(100.3 + passed);
        if (window.fill != before)
            steps.push_back(window.fill);
    }
    // With a span of 60 a fall comes every fourth second: 57/60 is 95, only 5 below 100, while
    // 56/60 rounds to 93 and is written. The last fall is from 7 to 0, so this gauge does empty.
    EXPECT_EQ(steps, (std::vector<int>{93, 87, 80, 73, 67, 60, 53, 47, 40, 33, 27, 20, 13, 7, 0}));
    EXPECT_TRUE(fp.desktop.calls.empty());
    tick(100.3 + 61);
    EXPECT_EQ(fp.desktop.calls.size(), 1u);
}

// The wall clock jumps at daylight saving and when it is set, by hand or by
// NTP; the interval is elapsed time and goes on as if nothing had happened.
TEST_F(CountdownFixture, WallClockJumpsNeitherBringTheChangeForwardNorPutItOff)
{
    const struct {
        const char* what;
        float before, after;  // seconds since local midnight
    } jumps[] = {
        {"spring forward 01:59:59 to 03:00:00", 7199, 10800},
        {"autumn back 02:59:59 to 02:00:00", 10799, 7200},
        {"NTP's correction of 30 s back", 40000, 39970},
        {"set a day and five minutes on", 40000, 40300},
        {"midnight", 86399, 0},
    };
    for (const auto& j : jumps) {
        CountdownWorld f;
        f.fp.clock.seconds = j.before;
        f.start(5000.3);
        std::vector<int> changes;
        for (int passed = 1; passed <= 1300; ++passed) {
            if (passed == 38)
                f.fp.clock.seconds = j.after;
            const size_t before = f.fp.desktop.calls.size();
            f.tick(5000.3 + passed);
            if (f.fp.desktop.calls.size() != before)
                changes.push_back(passed);
        }
        EXPECT_EQ(changes, (std::vector<int>{601, 1202})) << j.what;
    }
}

// Ticks stop during a suspend; the elapsed clock does not. The first tick
// after it finds the interval long over: one change and a fresh interval,
// however many intervals the suspend held.
TEST_F(CountdownFixture, ASuspendGivesOneChangeAtResumeAndAFreshInterval)
{
    const struct {
        double asleep;  // seconds, from 100 s into the countdown
        bool changes;
    } cases[] = {
        {86700, true},  // the next morning: a day and five minutes
        {3 * 600, true},
        {502, true},    // passed 602 at resume
        {500, false},   // passed 600: not yet over
    };
    for (const auto& c : cases) {
        CountdownWorld f;
        f.start(1000.3);
        f.tick(1100.3);
        const double resume = 1100.3 + c.asleep;
        f.tick(resume);
        EXPECT_EQ(f.fp.desktop.calls.size(), c.changes ? 1u : 0u) << c.asleep;
        if (!c.changes)
            continue;
        EXPECT_EQ(f.window.fill, 100) << c.asleep;
        EXPECT_EQ(f.window.color, kGaugeBlue) << c.asleep;
        EXPECT_EQ(f.m.countdown.CountdownStart, std::lround(resume)) << c.asleep;
        for (int k = 1; k <= 600; ++k)
            f.tick(resume + k);
        EXPECT_EQ(f.fp.desktop.calls.size(), 1u) << c.asleep << ": a burst after the resume";
        f.tick(resume + 601);
        EXPECT_EQ(f.fp.desktop.calls.size(), 2u) << c.asleep;
    }
}

TEST_F(CountdownFixture, ForceNearExpiryEarlierThanAnIntervalAfterTheClocksOrigin)
{
    start(200.3);
    tick(250.3);
    const int shown = m.countdown.ShownPercent;
    setClock(300.0);  // five minutes after the system started
    ForceNearExpiry(m, fp.platform, window);
    EXPECT_EQ(m.countdown.CountdownStart, -300);
    EXPECT_EQ(window.fill, 5);
    EXPECT_EQ(window.color, kGaugeRed);
    EXPECT_EQ(m.countdown.ShownPercent, shown);
    tick(300.4);  // passed 600: not yet, the gauge drops to 0 red
    EXPECT_TRUE(fp.desktop.calls.empty());
    EXPECT_EQ(window.fill, 0);
    tick(301.4);
    EXPECT_EQ(fp.desktop.calls.size(), 1u);
}

TEST_F(CountdownFixture, TheOpenSettingsPanelFreezesTheCountdown)
{
    start(1000.3);
    m.SettingsOpen = 1;
    // Drops the writes made by the start, so that the log shows just what the frozen tick does.
    fp.log.clear();
    tick(1000.3 + 5000);
    EXPECT_TRUE(fp.log.empty());
    EXPECT_TRUE(fp.desktop.calls.empty());

    // A restart while frozen moves the start and refills, but ticks still skip.
    setClock(2000.3);
    RestartCountdown(m, fp.platform, window);
    EXPECT_EQ(m.countdown.CountdownStart, 2000);
    EXPECT_EQ(fp.log, (CallLog{"SSPanel1.color " + std::to_string(kGaugeBlue), "SSPanel1.percent 100"}));
    tick(9000.3);
    EXPECT_TRUE(fp.desktop.calls.empty());
    m.SettingsOpen = 0;
    // The same clock time as the skipped tick now changes the wallpaper, because 7000 seconds have
    // passed since the restart at 2000.
    tick(9000.3);
    EXPECT_EQ(fp.desktop.calls.size(), 1u);
}

TEST_F(CountdownFixture, AnEmptyTableRestartsWithoutTouchingTheDesktop)
{
    m.wallpapers.WallpaperCount = 0;
    start(10.3);
    tick(10.3 + 601);
    EXPECT_TRUE(fp.desktop.calls.empty());
    // The count restarts from the tick that came due, 10 + 601, just as after a real change.
    EXPECT_EQ(m.countdown.CountdownStart, 611);
    EXPECT_EQ(window.fill, 100);
}

TEST_F(CountdownFixture, StoredIntervalsOutsideThePanelsRangeAreSafe)
{
    // Intervals below one minute count as one. 400000 minutes still fit as 24000000 seconds, but
    // 40000000 would be 2400000000, over the 32-bit limit, so the span stops at 2147483647.
    const struct {
        int32_t interval;
        int32_t span;
        int firstChangeAfter;  // seconds, or -1 for none within a day
    } cases[] = {
        {0, 60, 61},
        {-5, 60, 61},
        {-2147483647 - 1, 60, 61},
        {400000, 24000000, -1},
        {40000000, 2147483647, -1},
        {2147483647, 2147483647, -1},
    };
    for (const auto& c : cases) {
        CountdownWorld f;
        f.m.settings.IntervalTime = c.interval;
        f.start(0.3);
        EXPECT_EQ(f.m.countdown.CountdownSpan, c.span) << c.interval;
        int changedAt = -1;
        // The loop ends before the clock wraps, so the longest time passed is 86399 seconds, and
        // it stops at the first change.
        for (int s = 1; s < 86400 && changedAt < 0; ++s) {
            f.tick(0.3 + s);
            if (!f.fp.desktop.calls.empty())
                changedAt = s;
        }
        EXPECT_EQ(changedAt, c.firstChangeAfter) << c.interval;
        EXPECT_GE(f.window.fill, 0) << c.interval;
        EXPECT_LE(f.window.fill, 100) << c.interval;
    }
}

TEST_F(CountdownFixture, DaysOfTicksGiveExactlyTheChangesTheIntervalGives)
{
    // Ticks a little late each second, as a real timer does, over four days.
    start(43210.7);
    // Four days are 345600 seconds, which holds 575 full rounds of 601. A day is no multiple of
    // 601, so midnight falls at a different point of the count each time.
    const int ticks = 4 * 86400;
    std::vector<int> changes;
    for (int k = 1; k <= ticks; ++k) {
        const size_t before = fp.desktop.calls.size();
        tick(43210.7 + k);
        if (fp.desktop.calls.size() != before)
            changes.push_back(k);
    }
    // A change restarts the count from that tick, so they come every 601 s.
    ASSERT_EQ(changes.size(), size_t(ticks / 601));
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ(changes[i], int(601 * (i + 1))) << i;
}

// Files deleted under the running program: a timed change takes one that is
// left; with none left it says so once and the countdown goes on.
TEST_F(CountdownFixture, ATimedChangeTakesAFileThatIsLeftAndSaysOnceWhenNoneIs)
{
    m.wallpapers.CurrentIndex = 1;
    fp.files.gone = {"/w/a.bmp", "/w/c.bmp"};
    fp.random.draws = {0.0f, 0.9f};  // a.bmp, gone: the second draw is among b.bmp alone
    start(10.3);
    tick(10.3 + 601);
    ASSERT_EQ(fp.desktop.calls.size(), 1u);
    EXPECT_EQ(fp.desktop.calls[0].path, "/w/b.bmp");
    EXPECT_EQ(m.wallpapers.CurrentIndex, 1);

    fp.files.gone.insert("/w/b.bmp");
    ::testing::internal::CaptureStderr();
    double at = 10.3 + 601;
    for (int cycle = 0; cycle < 3; ++cycle) {
        at += 601;
        tick(at);
        EXPECT_EQ(window.fill, 100) << cycle;
        EXPECT_EQ(m.countdown.CountdownStart, std::lround(at)) << cycle;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fp.desktop.calls.size(), 1u);
    EXPECT_EQ(m.wallpapers.CurrentIndex, 1) << "the entry last shown";
    EXPECT_NE(said.find("/w"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}
