// SPDX-License-Identifier: MIT
#include "platform/linux/listing/dir_listing.h"
#include "platform/common/numbered_error.h"

#include "listing_fixture.h"
#include "tests/support/wildcard_cases.h"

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

TEST_F(ListingTest, ListsMatchingRegularFilesSortedWithoutRegardToCase)
{
    // The fixture's folder also holds .hidden.bmp, the folder x.bmp, a link to that folder, a fifo
    // and a dangling link. None of them may turn up in a row, while link.bmp must, as it leads to
    // a regular file.
    struct Case {
        const char* pattern;
        Names expected;
    };
    // Vectors compare in order, so each row fixes the sort as well: A.BMP stands before a.bmp, and
    // Zeta.bmp comes last although Z precedes a in ASCII.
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
    for (const test::WildcardCase& c : test::kWildcardCases)
        EXPECT_EQ(wildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(ListingTest, FoldersThatCannotBeListedGiveTheirErrorNumber)
{
    // Longer than the 255 bytes Linux file systems commonly allow a name, so the failure is
    // ENAMETOOLONG, not ENOENT.
    const std::string tooLong = folder + "/" + std::string(300, 'n');
    struct Case {
        std::string path;
        int number;
    };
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
    // QTemporaryDir makes its folder for the owner alone. Unopened, it would itself refuse the
    // restricted run, and the mode of the inner folder would go untested.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    const std::optional<int> rc = test::runRestricted(
        [&] { return errorNumberOf([&] { listMatchingFiles(locked, "*"); }); });
    // Done before the skip and the check, so that the fixture can clear its folder on either way
    // out.
    chmod(locked.c_str(), 0755);
    if (!rc)
        GTEST_SKIP() << "cannot drop root to test permissions";
    EXPECT_EQ(*rc, error::PermissionDenied);
}

TEST(ListingErrors, ErrnoValuesMapToErrorNumbers)
{
    // Plain numbers pin the values themselves; a check by the error:: names would still pass if
    // one of those were renumbered.
    const std::pair<int, int> cases[] = {
        {ENOENT, 76}, {ENOTDIR, 76}, {ENAMETOOLONG, 76}, {ENXIO, 68}, {ENODEV, 68},
        {ENOMEDIUM, 68}, {EIO, 68}, {ESTALE, 68}, {EACCES, 70}, {EPERM, 70},
        {ELOOP, 75}, {EMFILE, 75}, {EINVAL, 75},
    };
    for (auto [err, number] : cases)
        EXPECT_EQ(listingErrorNumber(err), number) << strerror(err);
}

TEST(AbsoluteCleanPath, CleansAsQDirCleanPath)
{
    for (const char* p : {"/", "//", "/a/b", "/a//b/", "/a/./b/.", "/a/b/../c", "/a/../b/..",
                          "/a/.b/..c"})
        EXPECT_EQ(absoluteCleanPath(p), QDir::cleanPath(p).toStdString()) << p;
}

TEST(AbsoluteCleanPath, StopsAtTheRootWhereQDirKeepsDotDot)
{
    // In the last path two steps up reach the root, the third has nothing left to drop, and c is
    // entered and left again.
    for (const char* p : {"/..", "/a/../..", "/a/b/../../../c/.."})
        EXPECT_EQ(absoluteCleanPath(p), "/") << p;
}

}  // namespace
}  // namespace tapisto
