// SPDX-License-Identifier: MIT
#include "platform/common/numbered_error.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_folder_listing.h"
#include "platform/win32/win32_listing.h"

#include "win32_test_support.h"
#include "tests/support/wildcard_cases.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace tapisto {
namespace {

using test::errorNumberOf;
using test::TempFolder;
using Names = std::vector<std::string>;
using namespace win32;

// A folder with pictures in mixed case, a hidden and a system one, a folder
// named like a picture, a Japanese name, a name whose short form ends in
// .BMP, and a hidden subfolder.
class ListingTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each TEST_F, so a test may add to its folder
    // without changing what another test lists.
    TempFolder dir;

    void SetUp() override
    {
        // The mixed case makes the order visible: sorted by bytes, Zeta.bmp would come before
        // b.bmp, because capital letters have the lower codes. Windows' own search also compares
        // short names, so its *.bmp can let long.bmpx in; the expected lists leave it out.
        for (const char* name : {"b.bmp", "A.BMP", "Zeta.bmp", "c.Bmp", "notes.txt",
                                 "壁紙.bmp", "long.bmpx"})
            ASSERT_TRUE(TempFolder::writeFile(dir / name));
        // Both match *.bmp by name, so their absence from the expected lists shows that the
        // attribute alone leaves a file out.
        ASSERT_TRUE(TempFolder::writeFile(dir / "hidden.bmp", "x", FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(TempFolder::writeFile(dir / "system.bmp", "x", FILE_ATTRIBUTE_SYSTEM));
        // A folder that matches *.bmp: it must be missing from the files and present among the
        // subdirectories.
        ASSERT_TRUE(TempFolder::makeFolder(dir / "x.bmp"));
        ASSERT_TRUE(TempFolder::makeFolder(dir / "sub"));
        ASSERT_TRUE(TempFolder::makeFolder(dir / "Another"));
        ASSERT_TRUE(TempFolder::makeFolder(dir / "secret", FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(TempFolder::makeFolder(dir / "フォルダ"));
    }
};

TEST_F(ListingTest, ListsMatchingFilesSortedWithoutRegardToCase)
{
    struct Case {
        const char* pattern;
        Names expected;
    };
    // The question mark stands for one character, so ?.bmp drops Zeta.bmp and 壁紙.bmp. A semicolon
    // separates patterns and a file needs to match one of them: notes.txt comes in by *.txt,
    // Zeta.bmp by z*. A pattern without a match gives an empty list, not an error.
    const Case cases[] = {
        {"*.bmp", {"A.BMP", "b.bmp", "c.Bmp", "Zeta.bmp", "壁紙.bmp"}},
        {"*.BMP", {"A.BMP", "b.bmp", "c.Bmp", "Zeta.bmp", "壁紙.bmp"}},
        {"?.bmp", {"A.BMP", "b.bmp", "c.Bmp"}},
        {"z*", {"Zeta.bmp"}},
        {"*.txt;z*", {"notes.txt", "Zeta.bmp"}},
        {"*.jpg", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listMatchingFiles(dir.path(), c.pattern), c.expected) << c.pattern;
}

TEST_F(ListingTest, SubdirectoriesLeaveOutHiddenOnesAndTheDots)
{
    EXPECT_EQ(listSubdirectories(dir.path()), (Names{"Another", "sub", "x.bmp", "フォルダ"}));
    // An empty folder still reports its two dot entries to a Windows search, so an empty list here
    // means that both were dropped.
    EXPECT_EQ(listSubdirectories(dir / "sub"), Names{});
    // Either slash, and a trailing one, name the same folder.
    std::string forward = dir.path();
    // Going byte by byte is enough in UTF-8, where no byte of a longer character equals a
    // backslash.
    for (char& c : forward)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(listSubdirectories(forward + "/"), listSubdirectories(dir.path()));
}

TEST(Wildcard, MatchesStarAndQuestionMarkWithoutRegardToCase)
{
    for (const test::WildcardCase& c : test::kWildcardCases)
        EXPECT_EQ(wildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(ListingTest, FoldersThatCannotBeListedGiveTheirErrorNumber)
{
    // A drive letter that no drive has: the last one free.
    const DWORD drives = GetLogicalDrives();
    // Bit 0 of the drive mask is A, so Z is tested with bit 25 and D, the last one tried, with bit
    // 3. If D to Z are all taken the name stays empty and the test stops at the assertion below.
    std::string noDrive;
    for (char letter = 'Z'; letter >= 'D'; --letter)
        if (!(drives & (1u << (letter - 'A')))) {
            noDrive = std::string(1, letter) + ":\\";
            break;
        }
    ASSERT_FALSE(noDrive.empty());

    struct Case {
        std::string path;
        int number;
    };
    // A file in the place of a folder counts as a missing path, and so does a name of 300
    // characters, more than the 255 a component may have. On a drive that does not exist the
    // device error wins, even when a folder is named below it.
    const Case cases[] = {
        {dir / "missing", error::PathNotFound},
        {dir / "missing\\deeper", error::PathNotFound},
        {dir / "notes.txt", error::PathNotFound},
        {dir / "notes.txt\\sub", error::PathNotFound},
        {dir / std::string(300, 'n'), error::PathNotFound},
        {"", error::PathNotFound},
        {noDrive, error::DeviceUnavailable},
        {noDrive + "pictures", error::DeviceUnavailable},
    };
    for (const Case& c : cases) {
        // The pattern * matches any name, so the error can only come from the folder. Both listing
        // functions have to report the same number for the same path.
        EXPECT_EQ(errorNumberOf([&] { listMatchingFiles(c.path, "*"); }), c.number) << c.path;
        EXPECT_EQ(errorNumberOf([&] { listSubdirectories(c.path); }), c.number) << c.path;
    }
}

// A folder whose path is over 300 characters, made a component at a time.
std::string longFolder(const TempFolder& base)
{
    std::string path = base.path();
    // Each folder must exist before the next is made in it, as Windows creates just the last
    // component of a path. The Japanese part has 7 characters but 21 bytes in UTF-8.
    for (const char* part : {"壁紙のフォルダ", "a-long-folder-name-of-the-kind-people-give-their-pictures"}) {
        path += "\\";
        path += part;
        // An ASSERT would not compile here: it returns without a value, and this function returns
        // a string.
        EXPECT_TRUE(TempFolder::makeFolder(path)) << path;
    }
    // Each pass adds 61 bytes, so the path ends between 300 and 360 bytes unless it was longer
    // already. The count is in bytes, not in the UTF-16 units Windows limits, which is why the
    // caller measures the widened path again.
    while (path.size() < 300) {
        path += "\\" + std::string(60, 'p');
        EXPECT_TRUE(TempFolder::makeFolder(path)) << path.size();
    }
    return path;
}

TEST_F(ListingTest, AFolderOverMaxPathIsListedLikeAnyOther)
{
    const std::string folder = longFolder(dir);
    ASSERT_GT(widen(folder).size(), size_t(MAX_PATH));
    ASSERT_TRUE(TempFolder::writeFile(joinPath(folder, "b.bmp")));
    ASSERT_TRUE(TempFolder::writeFile(joinPath(folder, "A.BMP")));
    ASSERT_TRUE(TempFolder::makeFolder(joinPath(folder, "sub")));
    EXPECT_NO_THROW(checkFolder(folder));
    // The full path takes away the step into sub and back as well as the trailing backslash, and
    // must do so beyond MAX_PATH too.
    EXPECT_EQ(fullPath(folder + "\\sub\\..\\"), folder);
    EXPECT_EQ(listMatchingFiles(folder, "*.bmp"), (Names{"A.BMP", "b.bmp"}));
    EXPECT_EQ(listSubdirectories(folder), (Names{"sub"}));
    EXPECT_EQ(errorNumberOf([&] { checkFolder(folder + "\\missing"); }), error::PathNotFound);
}

TEST(ListingErrors, Win32CodesMapToErrorNumbers)
{
    // Several Windows codes share one number: 76 for a path that is not there, 68 for a drive or
    // server that does not answer, 70 for refused access. The numbers are written out, so a
    // changed constant would show here.
    const std::pair<DWORD, int> cases[] = {
        {ERROR_FILE_NOT_FOUND, 76},  {ERROR_PATH_NOT_FOUND, 76}, {ERROR_INVALID_NAME, 76},
        {ERROR_DIRECTORY, 76},       {ERROR_BAD_NET_NAME, 76},   {ERROR_NOT_READY, 68},
        {ERROR_INVALID_DRIVE, 68},   {ERROR_NO_MEDIA_IN_DRIVE, 68}, {ERROR_BAD_NETPATH, 68},
        {ERROR_GEN_FAILURE, 68},     {ERROR_ACCESS_DENIED, 70},  {ERROR_SHARING_VIOLATION, 70},
        {ERROR_DISK_FULL, 75},       {ERROR_INVALID_PARAMETER, 75},
    };
    for (auto [code, number] : cases)
        EXPECT_EQ(win32::errorNumberOf(code), number) << code;
    EXPECT_EQ(standardErrorText(76), "Path not found");
    EXPECT_EQ(standardErrorText(68), "Device unavailable");
}

TEST(Paths, FullPathsRootsAndJoins)
{
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    const std::string here = narrow(cwd);
    EXPECT_EQ(fullPath("."), here);
    EXPECT_EQ(fullPath("C:\\a\\b\\..\\c\\.\\d"), "C:\\a\\c\\d");
    EXPECT_EQ(fullPath("C:/a/b"), "C:\\a\\b");
    // A drive's text alone is that drive's current folder.
    EXPECT_EQ(fullPath(here.substr(0, 2)), here);
    // An empty path is an error, not another way to name the current folder.
    EXPECT_EQ(test::errorNumberOf([] { fullPath(""); }), 76);

    EXPECT_EQ(rootOf("C:\\a\\b"), "C:\\");
    EXPECT_EQ(rootOf("C:\\"), "C:\\");
    // The root of a network path is the server with its share. It ends in a backslash even when
    // the path given does not, and a relative path has an empty root.
    EXPECT_EQ(rootOf("\\\\server\\share\\a"), "\\\\server\\share\\");
    EXPECT_EQ(rootOf("\\\\server\\share"), "\\\\server\\share\\");
    EXPECT_EQ(rootOf("relative"), "");

    // A drive's root already ends in a backslash, so no second one may be put in.
    EXPECT_EQ(joinPath("C:\\", "x.bmp"), "C:\\x.bmp");
    EXPECT_EQ(joinPath("C:\\w", "x.bmp"), "C:\\w\\x.bmp");
}

TEST(Drives, AreTheLogicalDrivesWithTheSystemDriveAmongThem)
{
    const Names drives = logicalDrives();
    ASSERT_FALSE(drives.empty());
    for (const std::string& d : drives) {
        // This stops the test before substr(1) could throw on an empty name.
        ASSERT_EQ(d.size(), 3u) << d;
        EXPECT_EQ(d.substr(1), ":\\") << d;
    }
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first three characters, such as C:\, have the form of the listed drives and can be
    // compared as they are.
    const std::string systemDrive = narrow(windows).substr(0, 3);
    EXPECT_NE(std::find(drives.begin(), drives.end(), systemDrive), drives.end()) << systemDrive;
}

// What a toolkit's list controls would read through the interface: the same
// folders, the same error numbers, and the folder's drive among the drives.
TEST_F(ListingTest, TheFolderListingReadsAsTheListingFunctions)
{
    const Win32FolderListing windowsListing;
    // The calls below go through the interface, and on a const object, so they use just what
    // FolderListing itself declares.
    const FolderListing& listing = windowsListing;
    EXPECT_EQ(listing.matchingFiles(dir.path(), "*.bmp"), listMatchingFiles(dir.path(), "*.bmp"));
    EXPECT_EQ(listing.subdirectories(dir.path()), (Names{"Another", "sub", "x.bmp", "フォルダ"}));
    EXPECT_EQ(errorNumberOf([&] { listing.subdirectories(dir / "missing"); }), error::PathNotFound);
    const Names drives = listing.drives();
    const std::string root = rootOf(listing.fullPath(dir.path()));
    EXPECT_NE(std::find(drives.begin(), drives.end(), root), drives.end()) << root;
}

}  // namespace
}  // namespace tapisto
