/*
 * Checks folder listing at two levels: the plain functions that match names, read a folder and
 * turn errno values into error numbers, and the list box that shows the result. One fixture builds
 * a real temporary folder with awkward entries, and the widget fixture extends it and opens that
 * folder in a box. Expected names are written out in full, so a new entry in the folder changes
 * the expectations of both fixtures. Failures are compared by the number that errorNumberOf takes
 * from the call.
 */
#include "platform/linux/dir_listing.h"
#include "platform/linux/file_list_box.h"
#include "platform/numbered_error.h"

#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace tapisto {
namespace {

using test::encoded;
using test::errorNumberOf;
using test::writeFile;
using Names = std::vector<std::string>;

// A folder with files in mixed case, a hidden one, a folder and a fifo named
// like pictures, and links to a file, to a folder and to nothing.
class ListingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder;

    void SetUp() override
    {
        folder = encoded(dir.path());
        // A.BMP and a.bmp differ only in case, so the file system must be case-sensitive.
        for (const char* name : {"b.bmp", "A.BMP", "a.bmp", "Zeta.bmp", "c.Bmp", "notes.txt",
                                 ".hidden.bmp"})
            ASSERT_TRUE(writeFile(dir.filePath(name), "x"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("x.bmp"));
        // The fifo, the folder, the folder link and the dangling link all match *.bmp by name, so
        // only a check of the file type keeps them out.
        ASSERT_EQ(mkfifo((folder + "/pipe.bmp").c_str(), 0600), 0);
        ASSERT_EQ(symlink("b.bmp", (folder + "/link.bmp").c_str()), 0);
        ASSERT_EQ(symlink("x.bmp", (folder + "/folderlink.bmp").c_str()), 0);
        ASSERT_EQ(symlink("missing", (folder + "/dangling.bmp").c_str()), 0);
    }
};

TEST_F(ListingTest, ListsMatchingRegularFilesSortedWithoutRegardToCase)
{
    struct Case {
        const char* pattern;
        Names expected;
    };
    // Names equal but for case still have a fixed order, A.BMP before a.bmp. The link to b.bmp is
    // followed and listed under its own name, the hidden file is missing even for "*", and a
    // semicolon separates alternative patterns.
    const Case cases[] = {
        {"*.bmp", {"A.BMP", "a.bmp", "b.bmp", "c.Bmp", "link.bmp", "Zeta.bmp"}},
        {"*.BMP", {"A.BMP", "a.bmp", "b.bmp", "c.Bmp", "link.bmp", "Zeta.bmp"}},
        {"?.bmp", {"A.BMP", "a.bmp", "b.bmp", "c.Bmp"}},
        {"z*", {"Zeta.bmp"}},
        {"*", {"A.BMP", "a.bmp", "b.bmp", "c.Bmp", "link.bmp", "notes.txt", "Zeta.bmp"}},
        {"*.txt;z*", {"notes.txt", "Zeta.bmp"}},
        {"*.jpg", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listMatchingFiles(folder, c.pattern), c.expected) << c.pattern;
}

TEST(Wildcard, MatchesStarAndQuestionMarkWithoutRegardToCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // Two question marks match 壁紙, which is six bytes in UTF-8, so they count characters and not
    // bytes. The ä row needs case folding beyond ASCII.
    const Case cases[] = {
        {"*.bmp", "a.BMP", true},
        {"*.bmp", "a.bmpx", false},
        {"*.bmp", "bmp", false},
        {"a*b*c", "aXXbYc", true},
        {"a*b*c", "aXbY", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"ä*.bmp", "Ärger.BMP", true},
        {"*.bmp", "壁紙.bmp", true},
        {"??.bmp", "壁紙.bmp", true},
        {"*", "anything", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(ListingTest, FoldersThatCannotBeListedGiveTheirErrorNumber)
{
    // A name of 300 bytes is over the usual Linux limit of 255, so the system refuses it before
    // looking for it.
    const std::string tooLong = folder + "/" + std::string(300, 'n');
    struct Case {
        std::string path;
        int number;
    };
    // The empty path is an error and does not stand for the current directory.
    const Case cases[] = {
        {folder + "/missing", error::PathNotFound},
        {folder + "/notes.txt", error::PathNotFound},
        {folder + "/notes.txt/sub", error::PathNotFound},
        {tooLong, error::PathNotFound},
        {"", error::PathNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorNumberOf([&] { listMatchingFiles(c.path, "*"); }), c.number) << c.path;
}

TEST_F(ListingTest, AFolderWithoutReadPermissionGives70)
{
    const std::string locked = folder + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0000), 0);
    // A temporary directory is open to its owner only; the restricted run must be able to pass
    // through it to reach the locked folder.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    // Root ignores permission bits, so the listing has to run without root rights to be refused.
    const std::optional<int> rc = test::runRestricted(
        [&] { return errorNumberOf([&] { listMatchingFiles(locked, "*"); }); });
    // Restored before the skip can return, so that clean-up can enter the folder.
    chmod(locked.c_str(), 0755);
    if (!rc)
        GTEST_SKIP() << "cannot drop root to test permissions";
    EXPECT_EQ(*rc, error::PermissionDenied);
}

TEST(ListingErrors, ErrnoValuesMapToErrorNumbers)
{
    // 76 is for a bad path, 68 for a device that is gone or failing, 70 for missing rights, and 75
    // for the other values tried here.
    const std::pair<int, int> cases[] = {
        {ENOENT, 76}, {ENOTDIR, 76}, {ENAMETOOLONG, 76}, {ENXIO, 68}, {ENODEV, 68},
        {ENOMEDIUM, 68}, {EIO, 68}, {ESTALE, 68}, {EACCES, 70}, {EPERM, 70},
        {ELOOP, 75}, {EMFILE, 75}, {EINVAL, 75},
    };
    for (auto [err, number] : cases)
        EXPECT_EQ(listingErrorNumber(err), number) << strerror(err);
}

class FileListBoxTest : public ListingTest {
protected:
    void SetUp() override
    {
        // Has to come first, as it fills in the folder that setPath opens.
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

    // Members are initialised in declaration order, so this must stay above the box.
    QApplication& app = test::app();  // before any widget
    QtFileListBox box;
    const Names bitmaps = {"A.BMP", "a.bmp", "b.bmp", "c.Bmp", "link.bmp", "Zeta.bmp"};
};

TEST_F(FileListBoxTest, ShowsTheListingOneRowEach)
{
    EXPECT_EQ(box.path(), folder);
    EXPECT_EQ(entries(), bitmaps);
    ASSERT_EQ(box.count(), box.listCount());
    EXPECT_EQ(box.item(5)->text(), "Zeta.bmp");
    // Indexes just outside the range on either side give an empty string and no error.
    EXPECT_EQ(box.list(-1), "");
    EXPECT_EQ(box.list(box.listCount()), "");
    EXPECT_EQ(box.listIndex(), -1);
}

TEST_F(FileListBoxTest, ListIndexSelectsARowAndMinusOneNone)
{
    box.setListIndex(2);
    EXPECT_EQ(box.listIndex(), 2);
    // An index past the end is ignored and the selection stays at 2; only -1 clears it.
    box.setListIndex(99);
    EXPECT_EQ(box.listIndex(), 2);
    box.setListIndex(-1);
    EXPECT_EQ(box.listIndex(), -1);
    box.setListIndex(1);
    // Opening the same folder again still rebuilds the list, which drops the selection.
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

    // With the folder gone, a new pattern cannot be listed. The box must then keep the old pattern
    // along with the old rows, so that the two still agree.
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
    // The pattern is the same as before, yet the call must read the folder again to find the new
    // file.
    box.setPattern("*.txt");
    EXPECT_EQ(entries(), (Names{"more.TXT", "notes.txt"}));
}

}  // namespace
}  // namespace tapisto
