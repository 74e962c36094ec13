// SPDX-License-Identifier: MIT
#include "platform/qt/file_list_box.h"
#include "platform/common/numbered_error.h"
#include "tests/linux/listing_fixture.h"
#include "tests/qt/test_listing.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace tapisto {
namespace {

using test::encoded;
using test::errorNumberOf;
using test::writeFile;
using Names = std::vector<std::string>;

// Drives one QtFileListBox over the folder named by the base fixture, with the pattern "*.bmp"
// already set, and reads its rows back through listCount() and list(). The tests start from that
// listing, then change the selection, the path, the pattern or the files on disk. They hold the
// box to two rules: a change that succeeds reads the folder again, and one that fails leaves path,
// pattern and rows as they were.
class FileListBoxTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        box.setPattern("*.bmp");
        box.setPath(folder);
    }

    Names entries() const
    {
        Names out;
        for (int i = 0; i < box.listCount(); ++i)
            out.push_back(box.list(i));
        return out;
    }

    QApplication& app = test::app();  // before any widget
    QtFileListBox box{test::listing()};
    const Names bitmaps = {"A.BMP", "a.bmp", "b.bmp", "c.Bmp", "link.bmp", "Zeta.bmp"};
};

TEST_F(FileListBoxTest, ShowsTheListingOneRowEach)
{
    EXPECT_EQ(box.path(), folder);
    EXPECT_EQ(entries(), bitmaps);
    ASSERT_EQ(box.count(), box.listCount());
    EXPECT_EQ(box.item(5)->text(), "Zeta.bmp");
    EXPECT_EQ(box.list(-1), "");
    EXPECT_EQ(box.list(box.listCount()), "");
    EXPECT_EQ(box.listIndex(), -1);
}

TEST_F(FileListBoxTest, ListIndexSelectsARowAndMinusOneNone)
{
    box.setListIndex(2);
    EXPECT_EQ(box.listIndex(), 2);
    // With six rows 99 is out of range: the call is ignored and row 2 stays selected.
    box.setListIndex(99);
    EXPECT_EQ(box.listIndex(), 2);
    box.setListIndex(-1);
    EXPECT_EQ(box.listIndex(), -1);
    box.setListIndex(1);
    // Even the same path lists again, which drops the selection.
    box.setPath(folder);
    EXPECT_EQ(box.listIndex(), -1);
}

TEST_F(FileListBoxTest, AFailedPathOrPatternKeepsTheOldListing)
{
    box.setListIndex(1);
    EXPECT_EQ(errorNumberOf([&] { box.setPath(folder + "/missing"); }), error::PathNotFound);
    EXPECT_EQ(box.path(), folder);
    EXPECT_EQ(entries(), bitmaps);
    EXPECT_EQ(box.listIndex(), 1);

    // With the folder gone the new pattern cannot be listed, so the old pattern must survive too.
    ASSERT_TRUE(dir.remove());
    EXPECT_EQ(errorNumberOf([&] { box.setPattern("*.txt"); }), error::PathNotFound);
    EXPECT_EQ(box.pattern(), "*.bmp");
    EXPECT_EQ(entries(), bitmaps);
}

TEST_F(FileListBoxTest, APatternRelistsTheFolder)
{
    box.setPattern("*.txt");
    EXPECT_EQ(entries(), Names{"notes.txt"});
    ASSERT_TRUE(writeFile(dir.filePath("more.TXT"), "x"));
    // Setting an unchanged pattern still rereads the folder.
    box.setPattern("*.txt");
    EXPECT_EQ(entries(), (Names{"more.TXT", "notes.txt"}));
}

}  // namespace
}  // namespace tapisto
