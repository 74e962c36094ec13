// SPDX-License-Identifier: MIT
// The X11 root setter against a private Xvfb: what reaches the root, what a
// bad file leaves alone, and the pixmap handshake with other setters.

#include "platform/linux/desktops/desktop_backend.h"
#include "platform/linux/desktops/linux_desktop.h"
#include "platform/linux/x11/x11_root_wallpaper.h"
#include "tests/sanitizers/sanitizer_build.h"
#include "x11_probe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using tapisto::X11RootWallpaper;
using x11test::blockDifference;
using x11test::expectedCover;

namespace {

// AddressSanitizer keeps freed memory resident in its quarantine (256 MB by
// default) instead of reusing it, so the pictures decoded before add up; a
// decode of the refused picture, or of the decoder's 256 MiB limit, still
// goes beyond the allowance.
constexpr long kQuarantineKiB = tapisto::test::kAddressSanitizer ? 256L * 1024 : 0;

// Rounding of the scaled size and RGB565 leave block differences below 4;
// a stretch, a corner crop, a flip or swapped channels give 24 and more.
constexpr double kTolerance = 6.0;

class RootWallpaperTest : public testing::Test {
protected:
    void SetUp() override {
        if (x11test::bmpsuite().empty())
            FAIL() << "bmpsuite test data not found at " TAPISTO_BMPSUITE_DIR;
        ASSERT_TRUE(dir_.isValid());
    }

    // By bytes: QTemporaryDir cannot remove a name that is not valid UTF-8.
    void TearDown() override {
        if (dir_.isValid())
            for (const auto& entry : fs::directory_iterator(dir_.path().toStdString()))
                fs::remove_all(entry.path());
    }

    fs::path good(const char* name) const { return x11test::bmpsuite() / "good" / name; }
    fs::path temp(const std::string& name) const { return fs::path(dir_.path().toStdString()) / name; }

    // The root shows `picture`, both properties name the same live pixmap,
    // and the window (cleared to its new background) shows it too.
    void expectRootShows(const QImage& picture) {
        const uint32_t pixmap = probe_.pixmapProperty("_XROOTPMAP_ID");
        ASSERT_NE(pixmap, 0u);
        EXPECT_EQ(probe_.pixmapProperty("ESETROOT_PMAP_ID"), pixmap);
        const QImage expected = expectedCover(picture, probe_.rootSize(), probe_.rootDepth());
        EXPECT_LT(blockDifference(probe_.grabRootPixmap(), expected), kTolerance);
        EXPECT_LT(blockDifference(probe_.grabRootWindow(), expected), kTolerance);
    }

    x11test::Connection& probe_ = x11test::probe();
    QTemporaryDir dir_;
};

TEST_F(RootWallpaperTest, EveryGoodBitmapReachesTheRootByEachUpload) {
    const std::pair<X11RootWallpaper::Upload, const char*> uploads[] = {
        {X11RootWallpaper::Upload::SharedPixmap, "shared pixmap"},
        {X11RootWallpaper::Upload::SharedMemoryCopy, "shared memory copy"},
        {X11RootWallpaper::Upload::Requests, "requests"},
    };
    for (const auto& [upload, uploadName] : uploads) {
        X11RootWallpaper setter({}, upload);
        for (const fs::path& file : x11test::bmpFiles("good")) {
            SCOPED_TRACE(file.filename().string() + " by " + uploadName);
            const uint32_t before = probe_.pixmapProperty("_XROOTPMAP_ID");
            ASSERT_TRUE(setter.set(file.string()));
            // A new pixmap each time, and the one we left before is freed.
            EXPECT_NE(probe_.pixmapProperty("_XROOTPMAP_ID"), before);
            if (before != 0) {
                EXPECT_FALSE(probe_.pixmapExists(before));
            }
            expectRootShows(x11test::decode(file));
        }
    }
}

TEST_F(RootWallpaperTest, AScreenSizedPictureArrivesUnscaled) {
    // Decoded straight into the upload buffer: any change of a pixel shows.
    const QSize screen = probe_.rootSize();
    QImage picture(screen, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7, y * 13, (x ^ y) & 0xff));
    if (probe_.rootDepth() == 16)
        picture = picture.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    const fs::path file = temp("screen.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));

    ASSERT_TRUE(X11RootWallpaper().set(file.string()));
    EXPECT_EQ(probe_.grabRootPixmap(), picture);
    EXPECT_EQ(probe_.grabRootWindow(), picture);
}

// Made ahead, the connection and the memory serve the next change only, by
// each upload, whether that change succeeds or not; let go, they serve none.
TEST_F(RootWallpaperTest, APreparedChangeShowsThePictureAndServesOneChange) {
    const QSize screen = probe_.rootSize();
    QImage picture(screen, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 11, (x + y) & 0xff));
    if (probe_.rootDepth() == 16)
        picture = picture.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    const fs::path screenSized = temp("screen.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(screenSized.string()), "BMP"));
    const fs::path small = good("rgb24.bmp");

    for (const auto upload : {X11RootWallpaper::Upload::SharedPixmap, X11RootWallpaper::Upload::SharedMemoryCopy,
                              X11RootWallpaper::Upload::Requests}) {
        SCOPED_TRACE(int(upload));
        X11RootWallpaper setter({}, upload);
        setter.prepare();
        ASSERT_TRUE(setter.set(screenSized.string()));
        EXPECT_EQ(probe_.grabRootPixmap(), picture);
        EXPECT_EQ(probe_.grabRootWindow(), picture);
        // The next one is made afresh, scaled this time.
        ASSERT_TRUE(setter.set(small.string()));
        expectRootShows(x11test::decode(small));

        // A file that cannot be decoded takes the prepared memory with it.
        setter.prepare();
        const uint32_t before = probe_.pixmapProperty("_XROOTPMAP_ID");
        EXPECT_FALSE(setter.set(temp("missing.bmp").string()));
        EXPECT_EQ(probe_.pixmapProperty("_XROOTPMAP_ID"), before);
        ASSERT_TRUE(setter.set(screenSized.string()));
        EXPECT_EQ(probe_.grabRootPixmap(), picture);

        setter.prepare();
        setter.release();
        ASSERT_TRUE(setter.set(small.string()));
        expectRootShows(x11test::decode(small));
    }
    // Nothing to prepare on a display that cannot be reached.
    X11RootWallpaper unreachable("/nonexistent/tapisto-test:0");
    unreachable.prepare();
    EXPECT_FALSE(unreachable.set(small.string()));
}

TEST_F(RootWallpaperTest, WhatCannotBeDecodedLeavesTheWallpaper) {
    const fs::path baseline = good("rgb24.bmp");
    X11RootWallpaper setter;

    std::vector<fs::path> files = x11test::bmpFiles("bad");
    const std::vector<fs::path> questionable = x11test::bmpFiles("questionable");
    files.insert(files.end(), questionable.begin(), questionable.end());

    // Files that no reader can make a picture of: these must be refused.
    const fs::path empty = temp("empty.bmp");
    std::ofstream(empty).close();
    const fs::path text = temp("text.bmp");
    std::ofstream(text) << "not a picture\n";
    const fs::path header = temp("header.bmp");
    {
        std::ifstream in(baseline, std::ios::binary);
        char bytes[20];
        in.read(bytes, sizeof bytes);
        std::ofstream(header, std::ios::binary).write(bytes, sizeof bytes);
    }
    const fs::path fifo = temp("fifo.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = temp("folder.bmp");
    fs::create_directory(folder);
    const std::vector<fs::path> refused = {x11test::bmpsuite() / "bad" / "reallybig.bmp",
                                           empty, text, header, fifo, folder, temp("missing.bmp")};
    files.insert(files.end(), refused.begin(), refused.end());

    bool baselineShown = false;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        if (!baselineShown) {
            ASSERT_TRUE(setter.set(baseline.string()));
        }
        const uint32_t before = probe_.pixmapProperty("_XROOTPMAP_ID");
        const bool changed = setter.set(file.string());
        if (std::find(refused.begin(), refused.end(), file) != refused.end()) {
            EXPECT_FALSE(changed);
        }
        baselineShown = !changed;
        if (!changed) {
            EXPECT_EQ(probe_.pixmapProperty("_XROOTPMAP_ID"), before);
            EXPECT_TRUE(probe_.pixmapExists(before));
        } else {
            EXPECT_EQ(probe_.pixmapProperty("ESETROOT_PMAP_ID"), probe_.pixmapProperty("_XROOTPMAP_ID"));
        }
    }
    expectRootShows(x11test::decode(baseline));
    // A header claiming 3,000,000 x 2,000,000 pixels must be refused cheaply.
    EXPECT_LT(x11test::peakResidentKiB(), 300L * 1024 + kQuarantineKiB);
}

TEST_F(RootWallpaperTest, FileNamesAreTakenAsTheyAre) {
    const std::vector<std::string> names = {
        "with space.bmp",   "single'quote.bmp", "double\"quote.bmp",   "$(touch pwned).bmp", "`touch pwned`.bmp",
        "semi;colon.bmp",   "hash#mark.bmp",    "percent%s%n%d.bmp",   "-leading-dash.bmp",  "日本語.bmp",
        "back\\slash.bmp",  "new\nline.bmp",    "glob*?[x].bmp",       "not utf-8 \xff\xfe.bmp",
    };
    // Alternating pictures, so each name has to change what the root shows.
    const fs::path pictures[] = {good("rgb24.bmp"), good("pal4.bmp")};
    X11RootWallpaper setter;
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const fs::path file = temp(names[i]);
        fs::copy_file(pictures[i % 2], file);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);  // the data is read-only
        ASSERT_TRUE(setter.set(file.string()));
        expectRootShows(x11test::decode(pictures[i % 2]));
    }

    // A name with a leading dash given relative to the working folder.
    const fs::path previous = fs::current_path();
    fs::current_path(dir_.path().toStdString());
    const bool relative = setter.set("-leading-dash.bmp");
    fs::current_path(previous);
    EXPECT_TRUE(relative);

    EXPECT_FALSE(fs::exists(temp("pwned")));
    EXPECT_FALSE(fs::exists(previous / "pwned"));
}

// Another setter's pixmap is freed (its client killed) only when both
// properties name it; a stale id is no reason to fail.
TEST_F(RootWallpaperTest, ThePreviousSettersPixmapIsFreedOnlyWhenBothPropertiesNameIt) {
    enum class Esetroot { Same, Absent, Other, SameButFreed };
    struct Case {
        const char* name;
        Esetroot esetroot;
        bool freed;
    };
    const Case cases[] = {
        {"both name it", Esetroot::Same, true},
        {"only _XROOTPMAP_ID names it", Esetroot::Absent, false},
        {"ESETROOT_PMAP_ID names another", Esetroot::Other, false},
        {"both name a pixmap already gone", Esetroot::SameButFreed, false},
    };
    const xcb_atom_t esetrootAtom = probe_.atom("ESETROOT_PMAP_ID");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x11test::Connection other;
        const uint32_t pixmap = other.createFilledPixmap(QSize(16, 16), 0x123456);
        other.setPixmapProperty("_XROOTPMAP_ID", pixmap);
        switch (c.esetroot) {
        case Esetroot::Same:
            other.setPixmapProperty("ESETROOT_PMAP_ID", pixmap);
            break;
        case Esetroot::Absent:
            xcb_delete_property(other.get(), other.root(), esetrootAtom);
            break;
        case Esetroot::Other:
            other.setPixmapProperty("ESETROOT_PMAP_ID", other.createFilledPixmap(QSize(16, 16), 0));
            break;
        case Esetroot::SameButFreed:
            other.setPixmapProperty("ESETROOT_PMAP_ID", pixmap);
            xcb_free_pixmap(other.get(), pixmap);
            break;
        }
        ASSERT_TRUE(other.alive());

        ASSERT_TRUE(X11RootWallpaper().set(good("rgb24.bmp").string()));
        if (c.esetroot != Esetroot::SameButFreed) {
            EXPECT_EQ(probe_.pixmapExists(pixmap), !c.freed);
        }
        EXPECT_EQ(other.alive(), !c.freed);
        expectRootShows(x11test::decode(good("rgb24.bmp")));
    }
}

TEST_F(RootWallpaperTest, TheDesktopSetsTheWallpaperForThatActionOnly) {
    struct Case {
        unsigned action;
        bool sets;
    };
    const Case cases[] = {{tapisto::spi::SetDeskWallpaper, true}, {0, false}, {19, false}, {21, false}, {115, false}};
    const fs::path pictures[] = {good("rgb24.bmp"), good("pal8.bmp")};
    ASSERT_TRUE(X11RootWallpaper().set(pictures[0].string()));
    tapisto::LinuxDesktop desktop(tapisto::DesktopKind::X11Root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const uint32_t before = probe_.pixmapProperty("_XROOTPMAP_ID");
        EXPECT_EQ(desktop.SystemParametersInfoA(c.action, 0, pictures[1].string(), 0), c.sets);
        EXPECT_EQ(probe_.pixmapProperty("_XROOTPMAP_ID") != before, c.sets);
        expectRootShows(x11test::decode(pictures[c.sets ? 1 : 0]));
        ASSERT_TRUE(X11RootWallpaper().set(pictures[0].string()));
    }
}

// The desktops that draw their background only while a program of their own
// runs: with none running (and no session bus to reach one), the root window
// shows the picture.
TEST_F(RootWallpaperTest, WithoutItsDesktopTheRootWindowShowsIt) {
    // No bus to reach, and none launched on this display either.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tapisto-test-bus", 1);
    std::vector<tapisto::DesktopKind> falling;
    const fs::path pictures[] = {good("rgb24.bmp"), good("pal8.bmp")};
    for (const tapisto::DesktopRow& row : tapisto::desktopTable()) {
        if (!row.rootFallback)
            continue;
        SCOPED_TRACE(row.name);
        falling.push_back(row.kind);
        for (const fs::path& picture : pictures) {
            tapisto::LinuxDesktop desktop(row.kind);
            const uint32_t before = probe_.pixmapProperty("_XROOTPMAP_ID");
            EXPECT_TRUE(desktop.SystemParametersInfoA(tapisto::spi::SetDeskWallpaper, 0, picture.string(), 0));
            EXPECT_NE(probe_.pixmapProperty("_XROOTPMAP_ID"), before);
            expectRootShows(x11test::decode(picture));
        }
    }
    EXPECT_EQ(falling, (std::vector{tapisto::DesktopKind::Lxqt, tapisto::DesktopKind::Lxde}));
}

TEST_F(RootWallpaperTest, ADisplayThatCannotBeReachedIsAFailure) {
    const uint32_t before = probe_.pixmapProperty("_XROOTPMAP_ID");
    // A socket path no server listens on, so no real display is ever reached.
    EXPECT_FALSE(X11RootWallpaper("/nonexistent/tapisto-test:0").set(good("rgb24.bmp").string()));
    EXPECT_EQ(probe_.pixmapProperty("_XROOTPMAP_ID"), before);
}

}  // namespace
