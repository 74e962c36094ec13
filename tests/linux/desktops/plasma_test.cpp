// SPDX-License-Identifier: MIT
// Plasma with a stand-in org.kde.plasmashell on the private session bus, which
// notes the script it is sent. The script runs in node when that is
// installed, with desktops() faked, which is what judges the escaping; else
// its string literal is decoded here.

#include "desktop_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tapisto {
namespace {

using namespace test;

// Decodes the one JavaScript string literal after `var u = `.
std::optional<std::string> decodeImageLiteral(const std::string& script)
{
    // The literal has to open the script: a single character ahead of it, even a space, gives
    // nullopt.
    const std::string lead = "var u = \"";
    if (!script.starts_with(lead))
        return std::nullopt;
    QString out;
    for (std::size_t i = lead.size(); i < script.size(); ++i) {
        const char c = script[i];
        if (c == '"')
            return out.toStdString();
        if (c != '\\') {
            out += QChar(c);
            continue;
        }
        if (script.compare(i + 1, 1, "u") != 0 || i + 5 >= script.size())
            return std::nullopt;
        bool ok = false;
        // Each escape is one UTF-16 unit, so a character beyond the 16-bit range arrives as two
        // escapes in a row; toStdString joins such a pair into one UTF-8 character.
        out += QChar(static_cast<char16_t>(QString::fromStdString(script.substr(i + 2, 4)).toUShort(&ok, 16)));
        if (!ok)
            return std::nullopt;
        i += 5;
    }
    // The script ended before a closing quote.
    return std::nullopt;
}

// What the script left on one faked desktop. A setting it never wrote is missing from the JSON,
// and shows here as an empty string or a fillMode of -1.
struct DesktopResult {
    std::string plugin, image;
    int fillMode = -1;
};

std::optional<std::vector<DesktopResult>> runInNode(const std::string& script)
{
    // The faked desktops() makes its two objects on the first call and returns the same ones
    // later, so the dump at the end sees what the script wrote. Settings are keyed by group path:
    // Image written in the group Wallpaper, org.kde.image, General lands under
    // Wallpaper/org.kde.image/General/Image. The wrapper function gives each writeConfig its own
    // d; the var is shared by both rounds, so without it both would write to the last object.
    const std::string harness =
        "var made = [];"
        "function desktops() { if (!made.length) for (var n = 0; n < 2; ++n) {"
        "  var d = { wallpaperPlugin: '', currentConfigGroup: [], config: {} };"
        "  d.writeConfig = (function (d) { return function (k, v) {"
        "    d.config[d.currentConfigGroup.join('/') + '/' + k] = v; }; })(d);"
        "  made.push(d); } return made; }\n" +
        script +
        "\nprocess.stdout.write(JSON.stringify(made.map(function (d) { return {"
        " plugin: d.wallpaperPlugin, image: d.config['Wallpaper/org.kde.image/General/Image'],"
        " fill: d.config['Wallpaper/org.kde.image/General/FillMode'] }; })));";
    const auto r = runProcess({"node", "-e", harness}, std::chrono::seconds(30));
    if (!r.succeeded())
        return std::nullopt;
    std::vector<DesktopResult> out;
    for (const auto v : QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array()) {
        const QJsonObject o = v.toObject();
        out.push_back({o["plugin"].toString().toStdString(), o["image"].toString().toStdString(),
                       o["fill"].toInt(-1)});
    }
    return out;
}

class PlasmaBackend : public ::testing::Test {
protected:
    std::unique_ptr<DesktopBackend> backend() const
    {
        DesktopBackendOptions o;
        o.stateDir = dir_ / "state";
        o.runtimeDir = dir_ / "runtime";
        return makeDesktopBackend(DesktopKind::Plasma, o);
    }

    void SetUp() override { ASSERT_TRUE(service_.up()) << "the stand-in plasmashell did not start"; }

    // The image URI the last call handed Plasma, after checking the script.
    std::string handedImage() const
    {
        // The checks here are EXPECTs because gtest's ASSERTs need a function returning void;
        // after a failed one the caller still gets a string, empty if the literal could not be
        // decoded.
        const std::string script = service_.recorded();
        EXPECT_FALSE(script.empty()) << "Plasma was not asked";
        EXPECT_EQ(script.find_first_of("\n\r"), std::string::npos);
        // Unsigned, since a byte above 0x7f in a signed char is negative and would pass.
        for (unsigned char c : script)
            EXPECT_LT(c, 0x80) << "the script is plain ASCII";

        const auto literal = decodeImageLiteral(script);
        EXPECT_TRUE(literal) << script;
        if (onPath("node")) {
            const auto desktops = runInNode(script);
            EXPECT_TRUE(desktops) << script;
            if (desktops) {
                // Both desktops the harness fakes, so a script that set just the first would fail
                // below.
                EXPECT_EQ(desktops->size(), 2u);
                for (const DesktopResult& d : *desktops) {
                    EXPECT_EQ(d.plugin, "org.kde.image");
                    EXPECT_EQ(d.image, literal.value_or(""));
                    EXPECT_EQ(d.fillMode, 2);  // scaled to cover, cropped
                }
            }
        }
        return literal.value_or("");
    }

    // The entries directly under the backend's state folder, each holding a handed picture one
    // level down. A folder not made yet counts as empty, thanks to the error code.
    std::vector<fs::path> freshNames() const
    {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ / "state/plasma", ec))
            out.push_back(e.path());
        return out;
    }

    TempDir dir_;
    FakeService service_{"org.kde.plasmashell"};
};

TEST_F(PlasmaBackend, EveryHostileNameReachesEveryDesktopAsTheSameFile)
{
    const auto b = backend();
    // One backend serves the whole list, so each change also has to clear away the name before it.
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(name);
        writeBytes(dir_ / name, smallBmp());
        ASSERT_TRUE(b->setWallpaper(dir_ / name));
        const std::string uri = handedImage();
        const std::string file = localFileOf(uri);
        ASSERT_FALSE(file.empty()) << uri;
        EXPECT_EQ(uri, uriOf(file)) << "the URI is not the file's canonical one";
        EXPECT_EQ(fs::path(file).filename().string(), name);
        // The layout is state/plasma, then a fresh folder, then the picture under its own name.
        EXPECT_EQ(fs::path(file).parent_path().parent_path(), fs::path(dir_ / "state/plasma"));
        EXPECT_TRUE(sameFile(file, dir_ / name));
        EXPECT_EQ(freshNames().size(), 1u) << "earlier names are not cleaned up";
    }
}

TEST_F(PlasmaBackend, TheSameFileTwiceIsANewNameEachTime)
{
    const auto b = backend();
    writeBytes(dir_ / "a.bmp", smallBmp());
    ASSERT_TRUE(b->setWallpaper(dir_ / "a.bmp"));
    const std::string first = handedImage();
    ASSERT_TRUE(b->setWallpaper(dir_ / "a.bmp"));
    const std::string second = handedImage();
    EXPECT_NE(first, second);
    EXPECT_FALSE(fs::exists(localFileOf(first)));
    EXPECT_TRUE(sameFile(localFileOf(second), dir_ / "a.bmp"));
}

TEST_F(PlasmaBackend, ARefusalOrABadFileLeavesTheShownOneInPlace)
{
    const auto b = backend();
    writeBytes(dir_ / "good.bmp", smallBmp());
    ASSERT_TRUE(b->setWallpaper(dir_ / "good.bmp"));
    const auto shown = freshNames();

    // Not called at all for these.
    service_.forget();
    writeBytes(dir_ / "garbage.bmp", "BM garbage");
    // A good picture, but the byte 0xff occurs in no UTF-8 text, so the name alone is the reason
    // to refuse it.
    writeBytes(dir_ / "name\xff.bmp", smallBmp());
    for (const char* bad : {"missing.bmp", "garbage.bmp", "name\xff.bmp"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(b->setWallpaper(dir_ / bad));
    }
    EXPECT_EQ(service_.recorded(), "");

    // Plasma refuses (scripting locked down, or no plasmashell).
    service_.setMode("refuse");
    EXPECT_FALSE(b->setWallpaper(dir_ / "good.bmp"));
    // Equal lists show both halves: the entry from the first change is still there, and the
    // refused change added none.
    EXPECT_EQ(freshNames(), shown) << "the name Plasma shows must stay; the failed one must go";
}

TEST_F(PlasmaBackend, ALinkIsResolvedAndItsTargetIsWhatPlasmaGets)
{
    const auto b = backend();
    writeBytes(dir_ / "real.bmp", smallBmp());
    fs::create_directories(dir_ / "sub");
    // A relative target counts from the link's own folder, which is why the one in sub needs the
    // leading dots.
    fs::create_symlink("real.bmp", dir_ / "relative.bmp");
    fs::create_symlink(dir_ / "real.bmp", dir_ / "absolute.bmp");
    fs::create_symlink("relative.bmp", dir_ / "link to a link.bmp");
    fs::create_symlink("../real.bmp", dir_ / "sub/up.bmp");
    struct stat real {};
    ASSERT_EQ(::stat((dir_ / "real.bmp").c_str(), &real), 0);
    for (const char* name : {"relative.bmp", "absolute.bmp", "link to a link.bmp", "sub/up.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(b->setWallpaper(dir_ / name));
        const std::string file = localFileOf(handedImage());
        // is_symlink looks at the name itself, while stat below follows links and fails on a
        // dangling one.
        EXPECT_FALSE(fs::is_symlink(file)) << "Plasma was handed a link, not the picture";
        struct stat shown {};
        ASSERT_EQ(::stat(file.c_str(), &shown), 0) << "Plasma was handed a name that points nowhere";
        // The same inode means a hard link to the picture itself rather than a copy.
        EXPECT_EQ(shown.st_ino, real.st_ino);
        // The name stays that of the link the caller gave, such as relative.bmp, though the
        // content is real.bmp's.
        EXPECT_EQ(fs::path(file).filename(), fs::path(name).filename());
    }
}

TEST_F(PlasmaBackend, ACopyWhereNoLinkCanBeMadeStaysAsPrivateAsThePicture)
{
    // A hard link cannot cross file systems: a picture on tmpfs is copied.
    std::string other = "/dev/shm/tapisto-private-XXXXXX";
    // mkdtemp replaces the X's in place, so other then holds the folder's real path.
    if (!fs::is_directory("/dev/shm") || !::mkdtemp(other.data()))
        GTEST_SKIP() << "no second file system to keep the picture on";
    // Removes the folder on each way out, including the early returns of a skip or a failed
    // ASSERT.
    struct Remove {
        std::string dir;
        ~Remove() { std::error_code ec; fs::remove_all(dir, ec); }
    } remove{other};
    // Made ahead of the backend so that stat can tell which file system it is on.
    fs::create_directories(dir_ / "state");
    struct stat a {}, b {};
    if (::stat(other.c_str(), &a) != 0 || ::stat((dir_ / "state").c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "/dev/shm is on the same file system";

    const std::string picture = other + "/private.bmp";
    writeBytes(picture, smallBmp());
    ASSERT_EQ(::chmod(picture.c_str(), 0600), 0);
    ASSERT_TRUE(backend()->setWallpaper(picture));
    const std::string file = localFileOf(handedImage());
    struct stat copy {}, folder {};
    ASSERT_EQ(::stat(file.c_str(), &copy), 0);
    ASSERT_EQ(::stat(fs::path(file).parent_path().c_str(), &folder), 0);
    EXPECT_NE(copy.st_dev, a.st_dev) << "not a copy";
    EXPECT_EQ(readAll(file), readAll(picture));
    // The mask drops the file type bits and keeps the permissions: the copy has the picture's
    // 0600, and its folder is open to its owner alone.
    EXPECT_EQ(copy.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
}

}  // namespace
}  // namespace tapisto
