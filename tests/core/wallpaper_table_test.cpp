// SPDX-License-Identifier: MIT
#include <algorithm>
#include <deque>
#include <set>

#include <gtest/gtest.h>

#include "tests/doubles/fake_main_window.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// Checks how the wallpaper table is filled from a file list, how an index is drawn from it, and
// how folder and name are joined into the path given to the desktop. The fixture's fill() scripts
// the folder "/w" and loads it; the count and slots it leaves in m are what PickRandomIndex and
// ApplyWallpaper work on. Some tests set the count or PathName directly to reach a case without a
// listing. names(n) makes distinct names whose number equals their index, so a slot shows which
// entry it came from.
std::vector<std::string> names(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i)
        v.push_back("p" + std::to_string(i) + ".bmp");
    return v;
}

struct TableWorld {
    FakePlatform fp;
    FakeFileList list;
    Module1 m;

    // The names go into the map before setPath selects the folder, and the table is read from the
    // list last.
    void fill(const std::vector<std::string>& files)
    {
        list.folders["/w"] = files;
        list.setPath("/w");
        LoadWallpaperTable(m, list);
    }
};

struct TableFixture : TableWorld, ::testing::Test {};

}  // namespace

TEST_F(TableFixture, LoadCopiesInListOrderAndLeavesHigherSlots)
{
    fill(names(5));
    fill({"a.bmp", "b.bmp"});
    EXPECT_EQ(m.wallpapers.WallpaperCount, 2);
    EXPECT_EQ(m.wallpapers.WallpaperTable[0], "a.bmp");
    EXPECT_EQ(m.wallpapers.WallpaperTable[1], "b.bmp");
    EXPECT_EQ(m.wallpapers.WallpaperTable[2], "p2.bmp");  // left by the longer listing
    // Slot 5 lies past both listings, so it still has its initial empty text.
    EXPECT_EQ(m.wallpapers.WallpaperTable[5], "");
}

TEST_F(TableFixture, ALongerListingThanTheTableTakesTheFirst1026Names)
{
    fill(names(1500));
    EXPECT_EQ(m.wallpapers.WallpaperCount, 1026);
    EXPECT_EQ(m.wallpapers.WallpaperTable[1025], "p1025.bmp");
}

TEST_F(TableFixture, PickStaysBelowTheCount)
{
    // The index is count x draw with the fraction cut off, so the count itself is never reached:
    // 1026 x 0.99999994 is about 1025.9999 and gives 1025. An empty table gives 0.
    const struct {
        int count;
        float draw;
        int expected;
    } cases[] = {
        {0, 0.99f, 0},
        {1, 0.0f, 0},
        {1, 0.99999994f, 0},          // the largest float below 1
        {1024, 0.99999994f, 1023},
        {1024, 0.0f, 0},
        {1026, 0.99999994f, 1025},
        {3, 0.6666667f, 2},           // just above 2/3: the product is formed exactly
        {3, 0.33333334f, 1},
        {10, 0.5f, 5},
    };
    for (const auto& c : cases) {
        m.wallpapers.WallpaperCount = int16_t(c.count);
        fp.random.draws = {c.draw};
        EXPECT_EQ(PickRandomIndex(m, fp.platform), c.expected) << c.count << " x " << c.draw;
    }
}

TEST_F(TableFixture, EveryIndexOf1024CanBeDrawn)
{
    m.wallpapers.WallpaperCount = 1024;
    std::set<int> seen;
    for (int i = 0; i < 1024; ++i) {
        // Each draw lies in the middle of one of 1024 equal steps: i = 3 gives 3.5 / 1024, which
        // times 1024 is 3.5 and is cut to 3.
        fp.random.draws = {float(i) / 1024.0f + 0.5f / 1024.0f};
        seen.insert(PickRandomIndex(m, fp.platform));
    }
    EXPECT_EQ(seen.size(), 1024u);
    EXPECT_EQ(*seen.rbegin(), 1023);
}

TEST_F(TableFixture, ApplyJoinsFolderSeparatorAndName)
{
    // Spaces, shell characters, a leading dash and non-ASCII letters must reach the desktop call
    // unchanged, with no quoting or escaping.
    fill({"a b.bmp", "$(touch x);#%.bmp", "-dash.bmp", "日本語.bmp"});
    m.settings.PathName = "/home/u/pics";
    for (int16_t i = 0; i < 4; ++i)
        ApplyWallpaper(m, fp.platform, i);
    ASSERT_EQ(fp.desktop.calls.size(), 4u);
    EXPECT_EQ(fp.desktop.calls[0].path, "/home/u/pics/a b.bmp");
    EXPECT_EQ(fp.desktop.calls[1].path, "/home/u/pics/$(touch x);#%.bmp");
    EXPECT_EQ(fp.desktop.calls[2].path, "/home/u/pics/-dash.bmp");
    EXPECT_EQ(fp.desktop.calls[3].path, "/home/u/pics/日本語.bmp");
    EXPECT_EQ(fp.desktop.calls[0].action, spi::SetDeskWallpaper);
    EXPECT_EQ(fp.desktop.calls[0].uiParam, 0u);
    EXPECT_EQ(fp.desktop.calls[0].fWinIni, 0u);

    // The separator is added even when the folder already ends in one, hence the double slash.
    m.settings.PathName = "/";
    ApplyWallpaper(m, fp.platform, 0);
    EXPECT_EQ(fp.desktop.calls.back().path, "//a b.bmp");
}

TEST_F(TableFixture, ApplyGuardsOnlyAnEmptyTableAndANegativeIndex)
{
    m.settings.PathName = "/w";
    ApplyWallpaper(m, fp.platform, 0);    // empty table
    fill({"a.bmp"});
    ApplyWallpaper(m, fp.platform, -1);   // nothing chosen
    EXPECT_TRUE(fp.desktop.calls.empty());

    // A slot beyond the count is used as it stands: its old name, or the
    // empty text, which names the folder itself.
    ApplyWallpaper(m, fp.platform, 3);
    ASSERT_EQ(fp.desktop.calls.size(), 1u);
    // Only slot 0 was filled, so slot 3 is still empty and the path is "/w" + "/" + nothing.
    EXPECT_EQ(fp.desktop.calls[0].path, "/w/");
}

// The folder as it is now, not as it was listed: a second draw among the
// files that are left, none when no file is, and a file added since is not
// taken until the table is filled again.
TEST_F(TableFixture, PickExistingDrawsAgainAmongTheFilesLeft)
{
    const struct {
        std::set<std::string> gone;
        std::deque<float> draws;
        int expected;
        int drawsTaken;
    } cases[] = {
        {{}, {0.5f}, 2, 1},
        {{"/w/p3.bmp"}, {0.5f}, 2, 1},                             // the one drawn is there
        {{"/w/p2.bmp"}, {0.5f, 0.0f}, 0, 2},
        {{"/w/p2.bmp"}, {0.5f, 0.99999994f}, 4, 2},
        {{"/w/p0.bmp", "/w/p1.bmp", "/w/p2.bmp", "/w/p4.bmp"}, {0.5f, 0.7f}, 3, 2},
        {{"/w/p0.bmp", "/w/p1.bmp", "/w/p2.bmp", "/w/p3.bmp", "/w/p4.bmp"}, {0.5f, 0.7f}, -1, 1},
    };
    for (const auto& c : cases) {
        TableWorld w;
        w.fp.files.gone = c.gone;
        w.m.settings.PathName = "/w";
        w.fill(names(5));
        w.list.folders["/w"] = names(9);  // four files added since the listing
        w.list.setPath("/w");
        w.fp.random.draws = c.draws;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(PickExistingIndex(w.m, w.fp.platform), c.expected) << c.gone.size() << " gone";
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(int(c.draws.size() - w.fp.random.draws.size()), c.drawsTaken) << c.gone.size() << " gone";
    }
}

TEST_F(TableFixture, NoFileLeftIsSaidOnceUntilTheTableIsFilledAgain)
{
    m.settings.PathName = "/gone";
    list.folders["/gone"] = {"a.bmp", "b.bmp"};
    list.setPath("/gone");
    LoadWallpaperTable(m, list);
    fp.files.gone = {"/gone/a.bmp", "/gone/b.bmp"};
    const auto said = [&](int picks) {
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < picks; ++i)
            EXPECT_EQ(PickExistingIndex(m, fp.platform), -1);
        return ::testing::internal::GetCapturedStderr();
    };
    const std::string first = said(4);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    EXPECT_EQ(first.rfind("tapisto: ", 0), 0u) << first;
    EXPECT_NE(first.find("/gone"), std::string::npos) << first;

    LoadWallpaperTable(m, list);  // the folder chosen again: said again if still so
    EXPECT_EQ(said(2), first);

    fp.files.gone.erase("/gone/b.bmp");  // back, then gone again
    fp.random.draws = {0.9f};
    EXPECT_EQ(PickExistingIndex(m, fp.platform), 1);
    fp.files.gone.insert("/gone/b.bmp");
    EXPECT_EQ(said(1), first);

    // An empty table is no folder that has gone: 0 as before, and nothing said.
    m.wallpapers.WallpaperCount = 0;
    EXPECT_EQ(said(0), "");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PickExistingIndex(m, fp.platform), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}
