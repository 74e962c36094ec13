// SPDX-License-Identifier: MIT
#include <algorithm>

#include <gtest/gtest.h>

#include "core/startup.h"
#include "tests/doubles/fake_main_window.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// Runs Form_Load, ConfirmExit and Form_QueryUnload against doubles for the store, window, file
// list, random numbers, desktop and message box. The constructor scripts a stored folder with
// three names and a fallback folder with two; a test changes that script before it calls load(),
// because Form_Load reads it there. The doubles share one log, which the tests search to prove
// that a step ran, ran in order or did not run. The end of the program appears as an EndedAtOnce
// exception, so a test can still inspect the state afterwards.
struct StartupWorld {
    FakePlatform fp;
    FakeMainWindow window{fp.log};
    Module1 m;

    StartupWorld()
    {
        fp.store.put("PathName", "/pics");
        window.files().folders["/pics"] = {"a.bmp", "b.bmp", "c.bmp"};
        window.files().folders["/opt/tapisto"] = {"own1.bmp", "own2.bmp"};
        // A draw of 0.5 picks index 1 in both folders: 3 x 0.5 = 1.5 is cut to 1, and 2 x 0.5 is
        // exactly 1.
        fp.random.draws = {0.5f};
    }

    void load() { Form_Load(m, fp.platform, window); }

    // Compares whole entries, whereas at() accepts any entry that begins with the text.
    bool logged(const std::string& entry) const
    {
        return std::find(fp.log.begin(), fp.log.end(), entry) != fp.log.end();
    }
    // Position of the first log entry starting with `prefix`, or -1.
    int at(const std::string& prefix) const
    {
        for (size_t i = 0; i < fp.log.size(); ++i)
            if (fp.log[i].rfind(prefix, 0) == 0)
                return int(i);
        return -1;
    }
};

// The world is kept apart from the gtest base so that a test can also build plain StartupWorld
// objects of its own, as the ConfFlag table does for each row.
struct StartupFixture : StartupWorld, ::testing::Test {};

}  // namespace

TEST_F(StartupFixture, RunsTheStepsInOrderInTimedMode)
{
    fp.store.put("ConfFlag", "1");
    load();
    const std::vector<std::string> order{
        "random.randomize", "store.read PathName", "store.read IconFlag", "window.show",
        "window.height 940", "File1.Path /pics", "GetCpuType", "GetMemStatus", "Text1 /pics",
        "Text2 10", "Check1 1", "ApplyTopmost 1", "Label7.visible 0", "Label7.rect",
        "Option1(0) 0", "Option1(1) 1", "SSPanel1.visible 1", "Label7.visible 0",
        "Text2.enabled 1", "SSPanel1.percent 100", "SSPanel1.color", "Timer1.enabled 1",
        "random.next", "desktop /pics/b.bmp",
    };
    // Starting at -1 makes the first search begin at entry 0.
    int last = -1;
    for (const auto& step : order) {
        // Each search begins one past the previous match, so other entries may lie between the
        // steps, and a step listed twice, such as "Label7.visible 0", must be logged twice. Steps
        // match as prefixes, so "Label7.rect" needs no numbers.
        auto it = std::find_if(fp.log.begin() + (last + 1), fp.log.end(),
                               [&](const std::string& e) { return e.rfind(step, 0) == 0; });
        // This must stop the test, since the next line would otherwise turn the end iterator into
        // a position.
        ASSERT_NE(it, fp.log.end()) << "missing or out of order: " << step;
        last = int(it - fp.log.begin());
    }
    EXPECT_EQ(m.wallpapers.WallpaperCount, 3);
    EXPECT_EQ(m.wallpapers.CurrentIndex, 1);
    EXPECT_EQ(m.WindowWidthPx, 194);  // 2904 twips at 15 per pixel: 193.6
    EXPECT_EQ(m.WindowHeightPx, 63);  // 940 / 15 = 62.67
    // The default interval of 10 becomes a span of 600, 60 for each unit.
    EXPECT_EQ(m.countdown.CountdownSpan, 600);
    EXPECT_EQ(m.countdown.CountdownStart, 36000);
    EXPECT_EQ(m.countdown.ShownPercent, 100);
    EXPECT_EQ(window.label7.left, 36);
    EXPECT_EQ(window.label7.width, 2280);
    EXPECT_EQ(fp.store.writes, 0);  // start-up writes nothing
}

TEST_F(StartupFixture, StartUpModeShowsTheTitleAndRunsTheClockOnly)
{
    fp.store.put("Mode_Flag", "0");
    load();
    EXPECT_FALSE(window.panelVisible);
    EXPECT_TRUE(window.label7Visible);
    EXPECT_FALSE(window.text2Enabled);
    EXPECT_TRUE(window.option1[0]);
    EXPECT_FALSE(window.option1[1]);
    EXPECT_TRUE(window.timer1);
    // The span is 1 here whatever the interval, against 600 in timed mode, and the gauge
    // percentage is not set at all.
    EXPECT_EQ(m.countdown.CountdownSpan, 1);
    EXPECT_EQ(at("SSPanel1.percent"), -1);
    // The wallpaper is still changed once at start-up in this mode.
    EXPECT_EQ(fp.desktop.calls.size(), 1u);
}

TEST_F(StartupFixture, ModeTwoChangesOnceAndStartsNoTimer)
{
    fp.store.put("Mode_Flag", "2");
    load();
    EXPECT_FALSE(window.timer1);
    // at() matches by prefix, so this covers both Option1(0) and Option1(1).
    EXPECT_EQ(at("Option1"), -1);
    EXPECT_EQ(at("SSPanel1.visible"), -1);
    EXPECT_FALSE(window.label7Visible);  // step 11 hid it; nothing showed it again
    EXPECT_EQ(fp.desktop.calls.size(), 1u);
}

TEST_F(StartupFixture, AMissingFolderFallsBackSilentlyAndIsSavedNextTime)
{
    fp.store.put("PathName", "/gone");
    load();
    EXPECT_TRUE(fp.messageBox.shown.empty());
    EXPECT_EQ(m.settings.PathName, "/opt/tapisto");
    EXPECT_EQ(window.text1, "/opt/tapisto");
    EXPECT_EQ(m.wallpapers.WallpaperCount, 2);
    // The draw of 0.5 over two names gives index 1, the second name of the fallback folder.
    EXPECT_EQ(fp.desktop.calls.at(0).path, "/opt/tapisto/own2.bmp");
    // Loading changes only the setting in memory; the store keeps the old folder until
    // Form_QueryUnload saves.
    EXPECT_EQ(fp.store.stored("PathName"), "/gone");

    int16_t cancel = 0, mode = 0;
    Form_QueryUnload(m, fp.platform, window, cancel, mode);
    EXPECT_EQ(fp.store.stored("PathName"), "/opt/tapisto");
}

TEST_F(StartupFixture, AnEmptyFolderTextFallsBackToo)
{
    fp.store.put("PathName", "");
    // The error is scripted for the empty path itself, so the list reports it just as it would a
    // folder that cannot be found.
    window.files().errors[""] = error::PathNotFound;
    load();
    EXPECT_EQ(m.settings.PathName, "/opt/tapisto");
}

TEST_F(StartupFixture, AnUnavailableDeviceShowsItsTextAndEndsWithoutSaving)
{
    // This error is not handled like a missing folder: there is no fallback, the user sees one
    // message and the program ends.
    window.files().errors["/pics"] = error::DeviceUnavailable;
    EXPECT_THROW(load(), EndedAtOnce);
    ASSERT_EQ(fp.messageBox.shown.size(), 1u);
    EXPECT_EQ(fp.messageBox.shown[0].prompt, "Device unavailable");
    EXPECT_EQ(fp.messageBox.shown[0].code, 0);
    // The message is shown without a title, unlike the exit question, which passes "Tapisto".
    EXPECT_FALSE(fp.messageBox.shown[0].title.has_value());
    EXPECT_EQ(fp.log.back(), "end");
    EXPECT_EQ(fp.store.writes, 0);
    EXPECT_TRUE(fp.desktop.calls.empty());
}

TEST_F(StartupFixture, AnUnlistableProgramFolderStartsWithAnEmptyTable)
{
    fp.store.put("PathName", "/gone");
    // With the stored folder and the fallback both gone, start-up still finishes, with a count of
    // 0, no desktop call and no message.
    window.files().folders.erase("/opt/tapisto");
    load();
    EXPECT_EQ(m.wallpapers.WallpaperCount, 0);
    EXPECT_TRUE(fp.desktop.calls.empty());
    EXPECT_TRUE(fp.messageBox.shown.empty());
}

TEST_F(StartupFixture, AnEmptyFolderChangesNothingButTheCountdownStarts)
{
    // The folder exists but holds no names, so the fallback is not used: the count is 0, not the 2
    // of the fallback folder.
    window.files().folders["/pics"] = {};
    load();
    EXPECT_EQ(m.wallpapers.WallpaperCount, 0);
    EXPECT_EQ(m.wallpapers.CurrentIndex, 0);
    EXPECT_TRUE(fp.desktop.calls.empty());
    EXPECT_EQ(window.fill, 100);
    EXPECT_EQ(window.color, kGaugeBlue);
    EXPECT_TRUE(window.timer1);
}

TEST_F(StartupFixture, CheckBoxAndTopmostFollowConfFlag)
{
    // Only a stored 1 gives topmost. The value 2 sets the check box to 2 without topmost, and 3
    // and -1 show as 0.
    const struct {
        const char* stored;
        int16_t check;
        bool topmost;
    } cases[] = {{"0", 0, false}, {"1", 1, true}, {"2", 2, false}, {"3", 0, false}, {"-1", 0, false}};
    for (const auto& c : cases) {
        StartupWorld f;
        f.fp.store.put("ConfFlag", c.stored);
        f.load();
        EXPECT_EQ(f.window.check1, c.check) << c.stored;
        // The optional has a value only once topmost has been applied, so the other rows also
        // prove that no such call was made.
        EXPECT_EQ(f.window.topmost.has_value(), c.topmost) << c.stored;
        EXPECT_EQ(f.m.WindowWidthPx, 194) << "measured whatever ConfFlag holds";
    }
}

TEST_F(StartupFixture, MiniModeAtStartSkipsTheCompactHeight)
{
    // Any non-zero text means mini mode; the 5 is held as 1 after the load, as the last check
    // shows.
    fp.store.put("IconFlag", "5");
    load();
    EXPECT_TRUE(logged("ChIcon"));
    EXPECT_EQ(at("window.height"), -1);
    EXPECT_EQ(m.settings.IconFlag, 1);
}

TEST_F(StartupFixture, ExitAnsweredCancelWritesNothing)
{
    load();
    // The answer must be scripted before the call. After Cancel, ConfirmExit returns normally
    // instead of throwing EndedAtOnce.
    fp.messageBox.answers = {mb::Cancel};
    ConfirmExit(m, fp.platform, window);
    ASSERT_EQ(fp.messageBox.shown.size(), 1u);
    EXPECT_EQ(fp.messageBox.shown[0].prompt, "Tapistoを終了します。");
    EXPECT_EQ(fp.messageBox.shown[0].code, 65);
    EXPECT_EQ(fp.messageBox.shown[0].title, "Tapisto");
    EXPECT_EQ(fp.store.writes, 0);
}

TEST_F(StartupFixture, ExitAnsweredOkSavesOnceThenEnds)
{
    load();
    // The window moves after the load, so "250" in the store can only come from the save reading
    // the window.
    window.left = 250;
    fp.messageBox.answers = {mb::Ok};
    EXPECT_THROW(ConfirmExit(m, fp.platform, window), EndedAtOnce);
    // One write for each of the seven keys, followed by a single flush.
    EXPECT_EQ(fp.store.writes, 7);
    EXPECT_EQ(fp.store.flushes, 1);
    EXPECT_EQ(fp.store.stored("PosX"), "250");
    EXPECT_EQ(fp.log.back(), "end");
    // The flush must come directly before the end, because nothing runs after it.
    EXPECT_EQ(fp.log[fp.log.size() - 2], "store.flush");
}

TEST_F(StartupFixture, CloseFromOutsideInMiniModeResetsTheCaptionFirst)
{
    fp.store.put("IconFlag", "1");
    load();
    // The caption is blanked, then the log cleared, so the first entry below comes from
    // Form_QueryUnload. It must be the caption, ahead of the store writes.
    window.caption = "";
    fp.log.clear();
    int16_t cancel = 0, mode = 0;
    Form_QueryUnload(m, fp.platform, window, cancel, mode);
    EXPECT_EQ(cancel, 0);
    ASSERT_FALSE(fp.log.empty());
    EXPECT_EQ(fp.log.front(), "window.caption Tapisto");
    EXPECT_EQ(fp.store.stored("IconFlag"), "1");
    EXPECT_EQ(fp.store.writes, 7);
}

TEST_F(StartupFixture, CloseFromOutsideInNormalModeLeavesTheCaption)
{
    load();
    int16_t cancel = 0, mode = 0;
    Form_QueryUnload(m, fp.platform, window, cancel, mode);
    EXPECT_EQ(at("window.caption"), -1);
    EXPECT_EQ(fp.store.stored("PathName"), "/pics");
}
