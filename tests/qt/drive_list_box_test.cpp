// SPDX-License-Identifier: MIT
#include "platform/qt/drive_list_box.h"
#include "tests/qt/test_listing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tapisto {
namespace {

using Names = std::vector<std::string>;

// Checks which drives the box lists, which of them a path selects, and when the change handler
// runs. Two helpers read the rows back, one through the box's own list() and one through the
// widget's item texts, so that a test can require both to agree. The plain tests build a box from
// given roots or from the machine's volumes. The fixture builds one over four fixed roots, selects
// "/" and then installs a handler that records the drive and index it sees, and its tests compare
// those records after each change.
Names entries(const QtDriveListBox& box)
{
    Names out;
    for (int i = 0; i < box.listCount(); ++i)
        out.push_back(box.list(i));
    return out;
}

Names shownTexts(const QtDriveListBox& box)
{
    Names out;
    for (int i = 0; i < box.count(); ++i)
        out.push_back(box.itemText(i).toStdString());
    return out;
}

TEST(QtDriveListBox, RootsAreCleanedDeduplicatedWithTheRootFirst)
{
    struct Case {
        Names given;
        Names listed;
    };
    // "/" is listed even when it was not given. In the last case the empty and the relative name
    // are dropped, while "/a/../b" is cleaned to "/b".
    const Case cases[] = {
        {{"/media/usb/", "/home", "/media/usb", "/", "/boot//"},
         {"/", "/boot", "/home", "/media/usb"}},
        {{"/mnt"}, {"/", "/mnt"}},
        {{}, {"/"}},
        {{"", "relative", "/a/../b"}, {"/", "/b"}},
    };
    for (const Case& c : cases) {
        QtDriveListBox box(test::listing(), c.given);
        EXPECT_EQ(entries(box), c.listed);
        EXPECT_EQ(shownTexts(box), c.listed);
    }
}

TEST(QtDriveListBox, TheMountedVolumesStartWithTheRootAndHoldTheCurrentDirectory)
{
    // No roots are given, so the list depends on the machine, and the checks below are rules that
    // hold for any set of volumes.
    QtDriveListBox box{test::listing()};
    const Names listed = entries(box);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "/");
    EXPECT_TRUE(std::is_sorted(listed.begin() + 1, listed.end()));
    // In a sorted list equal names are neighbours, so no equal pair means no duplicates.
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
    const std::string cwd = QFile::encodeName(QDir::currentPath()).toStdString();
    // A search backwards from position 0 can match at the start alone, so 0 means that the
    // directory begins with the drive's name.
    EXPECT_EQ(cwd.rfind(box.drive(), 0), 0u) << box.drive();
}

class DriveListBoxTest : public ::testing::Test {
protected:
    // The roots are given unsorted, and "/media/usb" is a textual prefix of "/media/usb2" without
    // being its parent.
    QtDriveListBox box{test::listing(), Names{"/media/usb2", "/media", "/media/usb", "/home/me/mnt"}};
    Names seenDrives;        // drive() inside each handler run
    std::vector<int> seenIndexes;  // listIndex() inside each handler run

    void SetUp() override
    {
        // Must come before the handler is installed, or this change could be counted as a first
        // run.
        box.setDrive("/");
        box.setChangeHandler([this] {
            seenDrives.push_back(box.drive());
            seenIndexes.push_back(box.listIndex());
        });
    }
};

TEST_F(DriveListBoxTest, SelectsTheLongestWholeComponentPrefix)
{
    ASSERT_EQ(entries(box), (Names{"/", "/home/me/mnt", "/media", "/media/usb", "/media/usb2"}));
    struct Case {
        std::string path;
        std::string drive;
    };
    // "/media/usbx" starts with the text "/media/usb" but differs in its last component, so it
    // falls back to "/media". "/home/me/mnt/../x" is cleaned to "/home/me/x" before the match,
    // which leaves "/".
    const Case cases[] = {
        {"/media/usb/pics", "/media/usb"},
        {"/media/usb", "/media/usb"},
        {"/media/usb/", "/media/usb"},
        {"/media/usb2/x", "/media/usb2"},
        {"/media/usbx", "/media"},
        {"/media", "/media"},
        {"/mediax/usb", "/"},
        {"/home/me", "/"},
        {"/home/me/mnt/a", "/home/me/mnt"},
        {"/home/me/mnt/../x", "/"},
        {"/media//usb/./y", "/media/usb"},
        {"/etc", "/"},
        {"", "/"},
    };
    for (const Case& c : cases) {
        box.setDrive(c.path);
        EXPECT_EQ(box.drive(), c.drive) << c.path;
        EXPECT_EQ(box.list(box.listIndex()), c.drive) << c.path;
        EXPECT_EQ(box.currentText().toStdString(), c.drive) << c.path;
    }
}

TEST_F(DriveListBoxTest, TheHandlerRunsOnlyWhenTheDriveChangesBeforeSetDriveReturns)
{
    struct Step {
        std::string path;
        size_t runsAfter;
    };
    const Step steps[] = {
        {"/etc", 0},
        {"/media/usb/a", 1},
        {"/media/usb/b", 1},
        {"/media/usb", 1},
        {"/media/usb2", 2},
        {"", 3},
        {"/", 3},
    };
    for (const Step& s : steps) {
        box.setDrive(s.path);
        EXPECT_EQ(seenDrives.size(), s.runsAfter) << s.path;
    }
    EXPECT_EQ(seenDrives, (Names{"/media/usb", "/media/usb2", "/"}));
    // Positions in the sorted list of five: "/media/usb" is 3, "/media/usb2" is 4 and "/" is 0.
    // The index is already the new one when the handler runs.
    EXPECT_EQ(seenIndexes, (std::vector<int>{3, 4, 0}));
}

TEST_F(DriveListBoxTest, TheUsersChoiceRunsTheHandler)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&box, &down);
    EXPECT_EQ(box.drive(), "/home/me/mnt");
    EXPECT_EQ(box.listIndex(), 1);
    EXPECT_EQ(seenDrives, (Names{"/home/me/mnt"}));

    emit box.activated(1);  // choosing the shown drive again
    EXPECT_EQ(seenDrives.size(), 1u);
}

TEST_F(DriveListBoxTest, NewRootsKeepTheDriveWhileItIsListed)
{
    box.setDrive("/media/usb");
    seenDrives.clear();

    // Sorted with the root in front this is "/", "/a", "/media", "/media/usb", hence index 3.
    box.setVolumeRoots({"/a", "/media/usb", "/media"});
    EXPECT_EQ(box.drive(), "/media/usb");
    EXPECT_EQ(box.listIndex(), 3);
    EXPECT_TRUE(seenDrives.empty());

    // "/media/usb" is gone, so its longest listed prefix takes over, and that is a change the
    // handler hears of once.
    box.setVolumeRoots({"/media"});
    EXPECT_EQ(box.drive(), "/media");
    EXPECT_EQ(seenDrives, (Names{"/media"}));
}

}  // namespace
}  // namespace tapisto
