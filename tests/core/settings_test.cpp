// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/doubles/fake_main_window.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// Checks LoadSettings and SaveSettings against a scripted store and window, with no real files or
// display. A load turns stored texts into m.settings and the window position; a save turns both
// back into texts. The platform double and the window write to one CallLog, so the tests can check
// the order of calls as well as the values. The window takes fp.log when it is built, so fp must
// stay declared before it. Round-trip tests load into a second Module1 and window, so that no
// value can survive from the first pair.
struct SettingsFixture : ::testing::Test {
    FakePlatform fp;
    FakeMainWindow window{fp.log};
    Module1 m;

    void load() { LoadSettings(m, fp.platform, window); }
};

}  // namespace

TEST_F(SettingsFixture, FirstRunGivesTheDefaults)
{
    load();
    EXPECT_EQ(m.settings.PathName, "/opt/tapisto");
    EXPECT_EQ(m.settings.IntervalTime, 10);
    EXPECT_EQ(m.settings.Mode_Flag, 1);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.top, 100);
    EXPECT_EQ(m.settings.ConfFlag, 0);
    EXPECT_EQ(m.settings.IconFlag, 0);

    // Saving right after a first load turns the defaults into explicit texts; a whole-number
    // position is written as "100", without a decimal part.
    SaveSettings(m, fp.platform, window);
    EXPECT_EQ(fp.store.stored("IntervalTime"), "10");
    EXPECT_EQ(fp.store.stored("Mode_Flag"), "1");
    EXPECT_EQ(fp.store.stored("PosX"), "100");
    EXPECT_EQ(fp.store.stored("PosY"), "100");
    EXPECT_EQ(fp.store.stored("ConfFlag"), "0");
    EXPECT_EQ(fp.store.stored("IconFlag"), "0");
}

TEST_F(SettingsFixture, VisitsTheSevenKeysInOrderAndPlacesTheWindowBeforeTheNextRead)
{
    load();
    const CallLog expected{
        "store.read PathName", "store.read IntervalTime", "store.read Mode_Flag",
        "store.read PosX",     "window.left",             "store.read PosY",
        "window.top",          "store.read ConfFlag",     "store.read IconFlag",
    };
    EXPECT_EQ(fp.log, expected);

    fp.log.clear();
    SaveSettings(m, fp.platform, window);
    // An ASSERT, because the loop and the flush check below index fp.log[0] to fp.log[7]; seven
    // writes and one flush make the eight entries.
    ASSERT_EQ(fp.log.size(), 8u);
    const char* order[] = {"PathName", "IntervalTime", "Mode_Flag", "PosX", "PosY", "ConfFlag", "IconFlag"};
    // rfind with position 0 returns 0 only when the entry begins with the given text, so the key
    // and its place are checked but not the value after "=".
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fp.log[i].rfind(std::string("store.write ") + order[i] + "=", 0), 0u) << fp.log[i];
    EXPECT_EQ(fp.log[7], "store.flush");  // on disk before SaveSettings returns
    EXPECT_TRUE(fp.store.pending.empty());
}

TEST_F(SettingsFixture, ReadsStoredTexts)
{
    // Texts are read by their leading number, then rounded with halves going to the even
    // neighbour: 10.5 gives 10, 11.5 gives 12 and 0.5 gives 0. Values too large are held at the
    // limits of the field, 32 bits for IntervalTime and 16 bits for Mode_Flag and ConfFlag.
    // IconFlag is rounded before it is reduced to 0 or 1, so 0.4 gives 0.
    const struct {
        const char* key;
        const char* text;
        int expected;
    } cases[] = {
        {"IntervalTime", "10.5", 10},
        {"IntervalTime", "11.5", 12},
        {"IntervalTime", "15min", 15},
        {"IntervalTime", " 7", 7},
        {"IntervalTime", "abc", 0},
        {"IntervalTime", "", 0},  // present but empty: not the default
        {"IntervalTime", "1e12", 2147483647},
        {"IntervalTime", "-1e400", -2147483647 - 1},
        {"Mode_Flag", "0.5", 0},
        {"Mode_Flag", "1.5", 2},
        {"Mode_Flag", "99999", 32767},
        {"ConfFlag", "2", 2},
        {"ConfFlag", "7", 7},
        {"ConfFlag", "-40000", -32768},
        {"IconFlag", "1", 1},
        {"IconFlag", "5", 1},  // any non-zero value: a shrunk window must come back
        {"IconFlag", "-1", 1},
        {"IconFlag", "99999", 1},
        {"IconFlag", "0.4", 0},
    };
    // A new platform, window and module for each row, so a key stored by one row cannot affect the
    // next.
    for (const auto& c : cases) {
        FakePlatform p;
        FakeMainWindow w{p.log};
        Module1 mod;
        p.store.put(c.key, c.text);
        LoadSettings(mod, p.platform, w);
        const std::string key = c.key;
        // Any key other than the first three reads IconFlag, so a row with a new key needs its own
        // branch here.
        const int got = key == "IntervalTime" ? mod.settings.IntervalTime
                        : key == "Mode_Flag"  ? mod.settings.Mode_Flag
                        : key == "ConfFlag"   ? mod.settings.ConfFlag
                                              : mod.settings.IconFlag;
        EXPECT_EQ(got, c.expected) << c.key << "=\"" << c.text << '"';
    }
}

TEST_F(SettingsFixture, EmptyPathNameStaysEmpty)
{
    // A key that is present with an empty text differs from a missing key, which gives
    // "/opt/tapisto".
    fp.store.put("PathName", "");
    load();
    EXPECT_EQ(m.settings.PathName, "");
}

TEST_F(SettingsFixture, LeadingSpacesAreTrimmedOnWriteOnly)
{
    fp.store.put("PathName", "  /home/u/壁紙 ");
    load();
    EXPECT_EQ(m.settings.PathName, "  /home/u/壁紙 ");
    SaveSettings(m, fp.platform, window);
    EXPECT_EQ(fp.store.stored("PathName"), "/home/u/壁紙 ");
    EXPECT_EQ(m.settings.PathName, "  /home/u/壁紙 ");
}

TEST_F(SettingsFixture, PositionsRoundTripToSinglePrecision)
{
    fp.store.put("PosX", "-120");
    fp.store.put("PosY", "1234.56789");
    load();
    EXPECT_EQ(window.left, -120.0f);
    EXPECT_EQ(window.top, 1234.56789f);
    SaveSettings(m, fp.platform, window);
    EXPECT_EQ(fp.store.stored("PosX"), "-120");

    // Comparing the floats for equality means that the saved text must carry enough digits to give
    // the same single-precision value again.
    FakeMainWindow again{fp.log};
    Module1 m2;
    LoadSettings(m2, fp.platform, again);
    EXPECT_EQ(again.left, window.left);
    EXPECT_EQ(again.top, window.top);
}

TEST_F(SettingsFixture, SaveThenLoadGivesEveryFieldBack)
{
    // The values follow the declaration order of the settings fields. Each one, and both window
    // positions, differs from its first-run default, so a field that was not saved or loaded would
    // show.
    m.settings = {"/srv/pictures", 1200, 0, 2, 1};
    window.left = 1500.5f;
    window.top = 0;
    SaveSettings(m, fp.platform, window);

    Module1 m2;
    FakeMainWindow w2{fp.log};
    LoadSettings(m2, fp.platform, w2);
    EXPECT_EQ(m2.settings.PathName, "/srv/pictures");
    EXPECT_EQ(m2.settings.IntervalTime, 1200);
    EXPECT_EQ(m2.settings.Mode_Flag, 0);
    EXPECT_EQ(m2.settings.ConfFlag, 2);
    EXPECT_EQ(m2.settings.IconFlag, 1);
    EXPECT_EQ(w2.left, 1500.5f);
    EXPECT_EQ(w2.top, 0.0f);
}

TEST_F(SettingsFixture, AStoreThatCannotBeWrittenIsReportedAndNothingCrashes)
{
    // Only writing is refused: the load still gives the defaults, and SaveSettings reports the
    // failure through its return value.
    fp.store.writable = false;
    load();
    EXPECT_FALSE(SaveSettings(m, fp.platform, window));
    EXPECT_EQ(m.settings.IntervalTime, 10);
}
