// SPDX-License-Identifier: MIT
#pragma once

// A folder of pictures named to catch a careless listing, shared by the
// listing's tests and the file list control's.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/linux/test_support.h"

namespace tapisto {

// A folder with files in mixed case, a hidden one, a folder and a fifo named
// like pictures, and links to a file, to a folder and to nothing.
class ListingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder;

    void SetUp() override
    {
        folder = test::encoded(dir.path());
        for (const char* name : {"b.bmp", "A.BMP", "a.bmp", "Zeta.bmp", "c.Bmp", "notes.txt",
                                 ".hidden.bmp"})
            ASSERT_TRUE(test::writeFile(dir.filePath(name), "x"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("x.bmp"));
        ASSERT_EQ(mkfifo((folder + "/pipe.bmp").c_str(), 0600), 0);
        ASSERT_EQ(symlink("b.bmp", (folder + "/link.bmp").c_str()), 0);
        ASSERT_EQ(symlink("x.bmp", (folder + "/folderlink.bmp").c_str()), 0);
        ASSERT_EQ(symlink("missing", (folder + "/dangling.bmp").c_str()), 0);
    }
};

}  // namespace tapisto
