// SPDX-License-Identifier: MIT
#include "platform/qt/dir_list_box.h"
#include "platform/linux/listing/dir_listing.h"
#include "platform/common/numbered_error.h"
#include "tests/linux/test_support.h"
#include "tests/qt/test_listing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace tapisto {
namespace {

using Names = std::vector<std::string>;

using tapisto::test::encoded;
using tapisto::test::errorNumberOf;

// Restores the process's current directory, which relative paths resolve
// against.
class CurrentDirectory {
public:
    // The initialiser reads the old directory before the body leaves it; swapping the two would
    // save the new path and make the restore useless.
    explicit CurrentDirectory(const QString& path) : saved_(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    // Also runs when a failed ASSERT returns early from a test. As a local it goes before the
    // fixture's tmp, so the process has left the temporary directory by the time that is removed.
    ~CurrentDirectory() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

// A folder "top" in a temporary directory, holding subdirectories in mixed
// case, a hidden one, a file, and links to a directory, a file and nothing.
class DirListBoxTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the directory is still there while box is torn down.
    QTemporaryDir tmp;
    std::string base;  // the temporary directory, as the list shows it
    std::string top;
    QtDirListBox box{test::listing()};
    // Recorded during the call, so the tests can tell what the list held at that moment from what
    // it holds afterwards.
    std::vector<std::string> seenPaths;  // path() inside each handler run
    std::vector<int> seenIndexes;        // listIndex() inside each handler run

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Symbolic links in the temporary path are resolved here, so that paths built from base
        // also match what a relative path resolves to.
        base = absoluteCleanPath(encoded(QDir(tmp.path()).canonicalPath()));
        top = base + "/top";
        QDir d(tmp.path());
        // top/A and top/a must be two directories, which takes a case-sensitive file system.
        for (const char* name : {"top", "top/b", "top/A", "top/a", "top/C", "top/Zeta",
                                 "top/.hidden", "top/b/deep"})
            ASSERT_TRUE(d.mkpath(name));
        QFile file(d.filePath("top/file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Link targets are relative to the folder holding the link, so this one leads to top/b.
        // symlink does not check its target, which is why the dangling one succeeds too.
        ASSERT_EQ(symlink("b", (top + "/link").c_str()), 0);
        ASSERT_EQ(symlink("file.txt", (top + "/filelink").c_str()), 0);
        ASSERT_EQ(symlink("missing", (top + "/dangling").c_str()), 0);

        box.resize(300, 600);
        box.setPath(top);
        // Installed after the first setPath, so opening top is not recorded and each test starts
        // with empty vectors.
        box.setChangeHandler([this] {
            seenPaths.push_back(box.path());
            seenIndexes.push_back(box.listIndex());
        });
    }

    Names subdirectories() const
    {
        Names out;
        for (int i = 0; i < box.listCount(); ++i)
            out.push_back(box.list(i));
        return out;
    }

    // Covers the ancestor rows and the open directory as well as the subdirectories, so comparing
    // two results shows whether the list as a whole stayed the same.
    Names rowTexts() const
    {
        Names out;
        for (int r = 0; r < box.count(); ++r)
            out.push_back(encoded(box.item(r)->text()));
        return out;
    }

    // Ancestors, open directory and subdirectories: the open directory's row.
    int openRow() const { return box.count() - box.listCount() - 1; }

    void mouse(QEvent::Type type, int row)
    {
        const QPoint pos = box.visualItemRect(box.item(row)).center();
        // The held buttons are the state after the event: on release the left button is the one
        // that changed but is no longer down.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, box.viewport()->mapToGlobal(pos), Qt::LeftButton, held,
                          Qt::NoModifier);
        // sendEvent delivers synchronously, so selection and handler effects can be checked as
        // soon as this returns.
        QApplication::sendEvent(box.viewport(), &event);
    }
    void click(int row)
    {
        mouse(QEvent::MouseButtonPress, row);
        mouse(QEvent::MouseButtonRelease, row);
    }
    // Follows the order Qt delivers: the second press arrives as a double-click event, after a
    // full click that has already selected the row.
    void doubleClick(int row)
    {
        click(row);
        mouse(QEvent::MouseButtonDblClick, row);
        mouse(QEvent::MouseButtonRelease, row);
    }
};

TEST_F(DirListBoxTest, ListsAncestorsThenTheOpenDirectoryThenVisibleSubdirectories)
{
    // Hidden directories, files and links to anything but a directory are
    // left out; the order ignores case.
    EXPECT_EQ(subdirectories(), (Names{top + "/A", top + "/a", top + "/b", top + "/C",
                                       top + "/link", top + "/Zeta"}));
    EXPECT_EQ(box.listIndex(), -1);

    Names ancestors{"/"};
    // Starting at 1 skips the leading slash. For /tmp/x/top the cuts at 4 and 6 give /tmp and
    // /tmp/x, so with the root depth is 3.
    for (size_t s = 1; (s = top.find('/', s)) != std::string::npos; ++s)
        ancestors.push_back(top.substr(0, s));
    const int depth = static_cast<int>(ancestors.size());
    // ancestors[1] is read below and needs a second entry.
    ASSERT_GE(depth, 2);

    struct Case {
        int index;
        std::string entry;
    };
    // Negative indexes climb from the open directory. With depth 3, -1 is top, -2 its parent, -3
    // ancestors[1], -4 the root, and -5 is past the end and gives an empty string, as 6 does after
    // the six subdirectories.
    const Case cases[] = {
        {-1, top},
        {-2, base},
        {-depth - 1, "/"},
        {-depth, ancestors[1]},
        {-depth - 2, ""},
        {0, top + "/A"},
        {5, top + "/Zeta"},
        {6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.list(c.index), c.entry) << c.index;

    // Rows show the last component only, "/" for the root.
    const Names texts = rowTexts();
    ASSERT_EQ(texts.size(), size_t(depth + 1 + 6));
    EXPECT_EQ(texts.front(), "/");
    EXPECT_EQ(texts[size_t(depth)], "top");
    EXPECT_EQ(texts.back(), "Zeta");
    EXPECT_EQ(box.currentRow(), depth);
}

TEST_F(DirListBoxTest, TheRootHasNoAncestors)
{
    box.setPath("/");
    EXPECT_EQ(box.path(), "/");
    EXPECT_EQ(box.list(-1), "/");
    EXPECT_EQ(box.list(-2), "");
    EXPECT_EQ(box.count(), box.listCount() + 1);
    EXPECT_EQ(box.item(0)->text(), "/");
    EXPECT_EQ(box.listIndex(), -1);
    // rfind with position 0 matches at the start only, so this rejects hidden entries directly
    // under the root.
    for (int i = 0; i < box.listCount(); ++i)
        EXPECT_NE(box.list(i).rfind("/.", 0), 0u) << box.list(i);
}

TEST_F(DirListBoxTest, RelativeAndUncleanPathsOpenTheCleanAbsoluteDirectory)
{
    const CurrentDirectory cwd(QFile::decodeName(base.c_str()));
    struct Case {
        std::string given;
        std::string opened;
    };
    // The last case keeps the link's own name instead of resolving it to top/b.
    const Case cases[] = {
        {top + "/b/", top + "/b"},
        {top + "//b/./deep/..", top + "/b"},
        {"top/C", top + "/C"},
        {"./top/b/../a", top + "/a"},
        {".", base},
        {top + "/link", top + "/link"},
    };
    for (const Case& c : cases) {
        box.setPath(c.given);
        EXPECT_EQ(box.path(), c.opened) << c.given;
        EXPECT_EQ(box.list(-1), c.opened) << c.given;
    }
    // The box is still on the link from the last case: its entries carry the link's path, though
    // the directory behind it is b.
    EXPECT_EQ(box.list(0), top + "/link/deep");
}

TEST_F(DirListBoxTest, APathThatCannotBeListedThrowsAndKeepsTheList)
{
    click(openRow() + 3);  // a selection that must survive
    const Names before = rowTexts();
    struct Case {
        std::string path;
        int number;
    };
    // The 300-character name is longer than the 255 bytes usual Linux file systems allow, and must
    // give the same number as a missing directory.
    const Case cases[] = {
        {top + "/missing", error::PathNotFound},
        {top + "/file.txt", error::PathNotFound},
        {top + "/file.txt/sub", error::PathNotFound},
        {top + "/filelink", error::PathNotFound},
        {top + "/dangling", error::PathNotFound},
        {top + "/" + std::string(300, 'n'), error::PathNotFound},
        {"", error::PathNotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorNumberOf([&] { box.setPath(c.path); }), c.number) << c.path;
        EXPECT_EQ(box.path(), top) << c.path;
        EXPECT_EQ(box.listIndex(), 2) << c.path;
        EXPECT_EQ(rowTexts(), before) << c.path;
    }
    EXPECT_TRUE(seenPaths.empty());
}

TEST_F(DirListBoxTest, TheHandlerRunsOncePerRealChangeBeforeSetPathReturns)
{
    // Selects A first, so the first -1 seen in the handler shows that the selection was dropped
    // before it ran.
    click(openRow() + 1);
    struct Step {
        std::string path;
        size_t runsAfter;
    };
    // runsAfter is a running total. The spellings that clean to top/b while it is open leave it at
    // 1; going back to top makes it 2.
    const Step steps[] = {
        {top + "/b", 1},
        {top + "/b", 1},
        {top + "/b/", 1},
        {top + "/b/deep/..", 1},
        {top, 2},
        {"/", 3},
        {"/", 3},
        {top + "/b", 4},
    };
    for (const Step& s : steps) {
        box.setPath(s.path);
        EXPECT_EQ(seenPaths.size(), s.runsAfter) << s.path;
    }
    // Inside the handler the list already shows the new directory, selected.
    EXPECT_EQ(seenPaths, (Names{top + "/b", top, "/", top + "/b"}));
    EXPECT_EQ(seenIndexes, (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(DirListBoxTest, SettingTheSamePathRelistsWithoutTheHandler)
{
    ASSERT_TRUE(QDir(QFile::decodeName(top.c_str())).mkdir("new"));
    click(openRow() + 1);
    box.setPath(top);
    EXPECT_EQ(box.listCount(), 7);
    // Sorted between link and Zeta: A, a, b, C, link, new, Zeta puts it at index 5.
    EXPECT_EQ(box.list(5), top + "/new");
    EXPECT_EQ(box.listIndex(), -1);
    EXPECT_TRUE(seenPaths.empty());
}

TEST_F(DirListBoxTest, ASingleClickSelectsWithoutOpening)
{
    struct Case {
        int row;
        int listIndex;
    };
    const int open = openRow();
    // listIndex is the row minus the open row minus 1: open + 3 gives 2, the open row gives -1,
    // its parent -2.
    const Case cases[] = {{open + 3, 2}, {open + 6, 5}, {open - 1, -2}, {0, -open - 1},
                          {open, -1}};
    for (const Case& c : cases) {
        click(c.row);
        EXPECT_EQ(box.listIndex(), c.listIndex) << c.row;
        EXPECT_EQ(box.path(), top);
    }
    EXPECT_TRUE(seenPaths.empty());
}

TEST_F(DirListBoxTest, ADoubleClickOpensTheEntryAndRunsTheHandler)
{
    doubleClick(openRow() + 3);
    EXPECT_EQ(box.path(), top + "/b");
    EXPECT_EQ(box.list(0), top + "/b/deep");
    EXPECT_EQ(box.listIndex(), -1);

    // openRow is worked out again here, because b has one more ancestor row than top had; the row
    // above it is now top.
    doubleClick(openRow() - 1);  // the parent
    EXPECT_EQ(box.path(), top);

    doubleClick(openRow());  // the open directory itself: no change
    EXPECT_EQ(seenPaths, (Names{top + "/b", top}));
    EXPECT_EQ(seenIndexes, (std::vector<int>{-1, -1}));
}

TEST_F(DirListBoxTest, ADoubleClickOnAVanishedDirectoryKeepsTheList)
{
    ASSERT_TRUE(QDir(QFile::decodeName((top + "/C").c_str())).removeRecursively());
    const Names before = rowTexts();
    // The fourth subdirectory is C, still listed though gone from disk. setPath throws for a
    // missing directory, but here an exception reaching the test would fail it.
    doubleClick(openRow() + 4);
    EXPECT_EQ(box.path(), top);
    EXPECT_EQ(rowTexts(), before);
    // The click that begins the double click selected C, and the failed opening leaves that
    // selection in place.
    EXPECT_EQ(box.listIndex(), 3);
    EXPECT_TRUE(seenPaths.empty());
}

}  // namespace
}  // namespace tapisto
