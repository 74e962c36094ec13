// SPDX-License-Identifier: MIT
// GNOME, Cinnamon and MATE for real: gsettings with the dconf back end in the
// private session the test program's main set up.

#include "desktop_test_support.h"

#include "platform/linux/desktops/gio_settings.h"

#include <gtest/gtest.h>

namespace tapisto {
namespace {

using namespace test;

struct GSettingsDesktop {
    DesktopKind kind;
    const char* schema;
    std::vector<const char*> keys;
    bool uri;  // the keys hold file URIs, else plain paths
};

const GSettingsDesktop desktops[] = {
    {DesktopKind::Gnome, "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true},
    {DesktopKind::Cinnamon, "org.cinnamon.desktop.background", {"picture-uri"}, true},
    {DesktopKind::Mate, "org.mate.background", {"picture-filename"}, false},
};

std::string get(const char* schema, const char* key)
{
    return runProcess({"gsettings", "get", schema, key}, std::chrono::seconds(10)).out;
}

bool schemaInstalled(const char* schema)
{
    const auto r = runProcess({"gsettings", "list-schemas"}, std::chrono::seconds(10));
    return r.succeeded() && ("\n" + r.out).find(std::string("\n") + schema + "\n") != std::string::npos;
}

class GSettingsBackends : public ::testing::TestWithParam<GSettingsDesktop> {
protected:
    void SetUp() override
    {
        if (!onPath("gsettings") || !onPath("dbus-run-session"))
            GTEST_SKIP() << "gsettings or dbus-run-session is not installed";
        ASSERT_TRUE(inPrivateSession()) << "main did not start the private D-Bus session";
        ASSERT_STREQ(std::getenv("GSETTINGS_BACKEND"), "dconf");
        if (!schemaInstalled(GetParam().schema))
            GTEST_SKIP() << GetParam().schema << " is not installed";
        if (!fs::exists("/usr/libexec/dconf-service") && !onPath("dconf"))
            GTEST_SKIP() << "dconf is not installed";
        oldCwd_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override
    {
        if (!oldCwd_.empty())
            fs::current_path(oldCwd_);
    }

    std::unique_ptr<DesktopBackend> backend() const
    {
        DesktopBackendOptions o;
        o.stateDir = dir_ / "state";
        o.runtimeDir = dir_ / "runtime";
        return makeDesktopBackend(GetParam().kind, o);
    }

    // The file each key names (all of them the same one).
    std::string shownFile() const
    {
        const GSettingsDesktop& d = GetParam();
        std::string first;
        for (const char* key : d.keys) {
            const auto value = parseGVariantString(get(d.schema, key));
            EXPECT_TRUE(value) << key;
            const std::string file = d.uri ? localFileOf(value.value_or("")) : value.value_or("");
            if (d.uri) {
                EXPECT_EQ(value.value_or(""), uriOf(file)) << key << ": not the file's canonical URI";
            }
            if (first.empty())
                first = file;
            EXPECT_EQ(file, first) << key << " names another file";
        }
        return first;
    }

    std::vector<fs::path> keptNames() const
    {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ / "state/gsettings", ec))
            out.push_back(e.path());
        return out;
    }

    // The keys name the picture at `abs` under a name of the user's own, the
    // only one left.
    void expectShows(const std::string& abs) const
    {
        const std::string file = shownFile();
        EXPECT_EQ(fs::path(file).parent_path().parent_path(), dir_ / "state/gsettings") << file;
        EXPECT_EQ(fs::path(file).filename(), fs::path(abs).filename());
        EXPECT_TRUE(sameFile(file, abs)) << file << " is not " << abs;
        EXPECT_EQ(keptNames().size(), 1u) << "earlier names are not cleaned up";
    }

    TempDir dir_;
    fs::path oldCwd_;
};

TEST_P(GSettingsBackends, EveryHostileNameReachesTheDesktopAsTheSameFile)
{
    const auto b = backend();
    const QByteArray bmp = smallBmp();
    int i = 0;
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(name);
        writeBytes(dir_ / name, bmp);
        // Half given relative to the working directory, as a leading dash is
        // most dangerous there.
        const std::string given = (i++ % 2) ? name : dir_ / name;
        ASSERT_TRUE(b->setWallpaper(given));
        expectShows(dir_ / name);
    }
    EXPECT_FALSE(fs::exists(dir_ / "canary")) << "a name was run as a command";
}

TEST_P(GSettingsBackends, WhatCannotBeShownChangesNothing)
{
    const auto b = backend();
    writeBytes(dir_ / "good.bmp", smallBmp());
    ASSERT_TRUE(b->setWallpaper(dir_ / "good.bmp"));

    const auto kept = keptNames();

    writeBytes(dir_ / "garbage.bmp", "not a picture at all");
    writeBytes(dir_ / "empty.bmp", {});
    writeBytes(dir_ / "truncated.bmp", smallBmp().left(20));
    writeBytes(dir_ / "name\xff\xfe.bmp", smallBmp());  // not UTF-8: no GSettings string holds it
    fs::create_directories(dir_ / "folder.bmp");
    for (const char* bad : {"missing.bmp", "garbage.bmp", "empty.bmp", "truncated.bmp", "name\xff\xfe.bmp",
                            "folder.bmp", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(b->setWallpaper(*bad ? dir_ / bad : std::string()));
        expectShows(dir_ / "good.bmp");
        EXPECT_EQ(keptNames(), kept);
    }
}

// The setting outlasts the session, so it must outlast the picture's folder
// too (a package removed, a clone's build folder deleted): the file it names
// still opens and holds the picture. On the same file system it is a hard
// link; from another one (/dev/shm, where it is one) a copy.
TEST_P(GSettingsBackends, TheSettingStillOpensWhenThePicturesFolderIsGone)
{
    const auto b = backend();
    const QByteArray bmp = smallBmp();
    std::vector<fs::path> folders = {dir_ / "build/app"};
    std::string shm = "/dev/shm/tapisto-gsettings-XXXXXX";
    if (fs::is_directory("/dev/shm") && ::mkdtemp(shm.data())) {
        struct stat there {}, here {};
        if (::stat(shm.c_str(), &there) == 0 && ::stat(dir_.path().c_str(), &here) == 0 &&
            there.st_dev != here.st_dev)
            folders.push_back(shm);
        else
            fs::remove_all(shm);
    }

    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.string());
        fs::create_directories(folder);
        writeBytes(folder / "Tapisto-sea.bmp", bmp);
        ASSERT_TRUE(b->setWallpaper(folder / "Tapisto-sea.bmp"));
        // Chosen again: a new name, the one before cleaned up.
        const std::string first = shownFile();
        ASSERT_TRUE(b->setWallpaper(folder / "Tapisto-sea.bmp"));
        expectShows(folder / "Tapisto-sea.bmp");
        EXPECT_NE(shownFile(), first);
        EXPECT_FALSE(fs::exists(first));

        fs::remove_all(folder);
        const std::string file = shownFile();
        EXPECT_EQ(readAll(file), bmp.toStdString()) << file << " no longer holds the picture";
        // Its folder is the user's alone, whatever the picture's were.
        EXPECT_EQ(fs::status(fs::path(file).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

TEST_P(GSettingsBackends, TheUsersFitStaysUnlessItHidesThePicture)
{
    const char* schema = GetParam().schema;
    const std::string range =
        runProcess({"gsettings", "range", schema, "picture-options"}, std::chrono::seconds(10)).out;
    const auto b = backend();
    writeBytes(dir_ / "a.bmp", smallBmp());
    const std::pair<const char*, const char*> cases[] = {
        {"none", "zoom"}, {"centered", "centered"}, {"scaled", "scaled"}, {"spanned", "spanned"}, {"zoom", "zoom"}};
    for (const auto& [before, after] : cases) {
        if (range.find(std::string("'") + before + "'") == std::string::npos)
            continue;  // not a choice this desktop offers
        SCOPED_TRACE(before);
        ASSERT_TRUE(runProcess({"gsettings", "set", schema, "picture-options", before}, std::chrono::seconds(10))
                        .succeeded());
        ASSERT_TRUE(b->setWallpaper(dir_ / "a.bmp"));
        EXPECT_EQ(parseGVariantString(get(schema, "picture-options")), after);
    }
}

// A state folder that is a link (to a folder of the user's) or another
// user's is not used, and nothing in it or behind it is removed: the keys
// name the picture itself. In a folder of its own only the program's names
// are tidied away.
TEST_P(GSettingsBackends, OnlyItsOwnNamesInItsOwnFolderAreTidiedAway)
{
    writeBytes(dir_ / "a.bmp", smallBmp());
    const std::string state = dir_ / "state/gsettings";
    fs::create_directories(dir_ / "state");
    {
        SCOPED_TRACE("a link to the user's folder");
        const UsersFiles victim(dir_ / "victim");
        fs::create_directory_symlink(victim.dir(), state);
        ASSERT_TRUE(backend()->setWallpaper(dir_ / "a.bmp"));
        EXPECT_EQ(shownFile(), dir_ / "a.bmp");
        EXPECT_TRUE(victim.intact());
        fs::remove(state);
    }
    if (::geteuid() == 0) {
        SCOPED_TRACE("another user's folder");
        const UsersFiles others(state);
        ASSERT_EQ(::chown(state.c_str(), 65534, 65534), 0);
        ASSERT_TRUE(backend()->setWallpaper(dir_ / "a.bmp"));
        EXPECT_EQ(shownFile(), dir_ / "a.bmp");
        EXPECT_TRUE(others.intact());
        fs::remove_all(state);
    }
    {
        SCOPED_TRACE("its own folder, where the user put things");
        const UsersFiles users(state);
        ::chmod(users.dir().c_str(), 0700);
        const std::string linked = dir_ / "linked";
        const UsersFiles behind(linked);
        fs::create_directory_symlink(linked, state + "/Xyz789");  // shaped like one of ours
        const auto b = backend();
        ASSERT_TRUE(b->setWallpaper(dir_ / "a.bmp"));
        const std::string first = shownFile();
        ASSERT_TRUE(b->setWallpaper(dir_ / "a.bmp"));
        EXPECT_FALSE(fs::exists(first)) << "its own earlier name stays";
        EXPECT_EQ(fs::path(shownFile()).parent_path().parent_path(), state);
        EXPECT_TRUE(behind.intact());
        EXPECT_TRUE(fs::is_symlink(state + "/Xyz789"));
        // Its files, and nothing of ours but the name shown.
        for (const std::string& f : UsersFiles::files())
            EXPECT_TRUE(fs::exists(state + "/" + f)) << f;
        EXPECT_EQ(keptNames().size(), 5u);
    }
}

// An older or other desktop: the schema or a key we need is missing or holds
// something else. Nothing is written, nothing aborts, and a key that only
// newer desktops have is skipped.
TEST(GSettingsLookup, AMissingSchemaOrKeyIsNotThisBackEnd)
{
    if (!onPath("gsettings") || !schemaInstalled("org.gnome.desktop.background"))
        GTEST_SKIP() << "org.gnome.desktop.background is not installed";
    const char* schema = "org.gnome.desktop.background";
    const std::chrono::seconds bound(2);
    runProcess({"gsettings", "set", schema, "picture-uri", "'file:///before.bmp'"}, std::chrono::seconds(10));
    struct Case {
        const char* schema;
        std::vector<GSettingsKey> keys;
        bool ok;
        std::string reason;  // what the one line says
    };
    const Case cases[] = {
        {"org.example.no.such.schema", {{"picture-uri", true}}, false,
         "the schema org.example.no.such.schema is not installed"},
        {schema, {{"picture-uri", true}, {"no-such-key", true}}, false,
         "the schema org.gnome.desktop.background has no key no-such-key"},
        {schema, {{"picture-uri", true}, {"picture-opacity", true}}, false,  // an integer, not a text
         "the key picture-opacity of org.gnome.desktop.background does not hold a string"},
        {schema, {{"picture-uri", true}, {"picture-uri-of-a-later-desktop", false}}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.schema) + " " + c.keys.back().name);
        std::string reason = "not set";
        EXPECT_EQ(setGSettingsKeys(c.schema, c.keys, "file:///after.bmp", bound, &reason), c.ok);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(reason.empty(), c.ok) << reason;
        EXPECT_EQ(parseGVariantString(get(schema, "picture-uri")), c.ok ? "file:///after.bmp" : "file:///before.bmp");
    }
}

INSTANTIATE_TEST_SUITE_P(Real, GSettingsBackends, ::testing::ValuesIn(desktops),
                         [](const auto& info) { return std::string(desktopKindName(info.param.kind)); });

}  // namespace
}  // namespace tapisto
