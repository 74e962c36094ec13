// Plasma with a stand-in dbus-send on a private PATH. The desktop script it is
// handed runs in node when that is installed, with desktops() faked, which is
// what judges the escaping; else its string literal is decoded here.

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
        out += QChar(static_cast<char16_t>(QString::fromStdString(script.substr(i + 2, 4)).toUShort(&ok, 16)));
        if (!ok)
            return std::nullopt;
        i += 5;
    }
    return std::nullopt;
}

struct DesktopResult {
    std::string plugin, image;
    int fillMode = -1;
};

std::optional<std::vector<DesktopResult>> runInNode(const std::string& script)
{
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

    // The image URI the last call handed Plasma, after checking the call.
    std::string handedImage() const
    {
        const auto argv = tools_.argv("dbus-send");
        EXPECT_EQ(argv.size(), 7u);
        if (argv.size() != 7)
            return {};
        EXPECT_EQ(argv[0], "--session");
        EXPECT_EQ(argv[1], "--print-reply");
        EXPECT_TRUE(argv[2].starts_with("--reply-timeout=")) << argv[2];
        EXPECT_EQ(argv[3], "--dest=org.kde.plasmashell");
        EXPECT_EQ(argv[4], "/PlasmaShell");
        EXPECT_EQ(argv[5], "org.kde.PlasmaShell.evaluateScript");
        EXPECT_TRUE(argv[6].starts_with("string:"));
        const std::string script = argv[6].substr(7);
        EXPECT_EQ(script.find_first_of("\n\r"), std::string::npos) << "dbus-send takes one line";
        for (unsigned char c : script)
            EXPECT_LT(c, 0x80) << "the script is plain ASCII";

        const auto literal = decodeImageLiteral(script);
        EXPECT_TRUE(literal) << script;
        if (onPath("node")) {
            const auto desktops = runInNode(script);
            EXPECT_TRUE(desktops) << script;
            if (desktops) {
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

    std::vector<fs::path> freshNames() const
    {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ / "state/plasma", ec))
            out.push_back(e.path());
        return out;
    }

    TempDir dir_;
    StandIns tools_;
};

TEST_F(PlasmaBackend, EveryHostileNameReachesEveryDesktopAsTheSameFile)
{
    tools_.recorder("dbus-send");
    const auto b = backend();
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(name);
        writeBytes(dir_ / name, smallBmp());
        ASSERT_TRUE(b->setWallpaper(dir_ / name));
        const std::string uri = handedImage();
        const std::string file = localFileOf(uri);
        ASSERT_FALSE(file.empty()) << uri;
        EXPECT_EQ(uri, uriOf(file)) << "the URI is not the file's canonical one";
        EXPECT_EQ(fs::path(file).filename().string(), name);
        EXPECT_EQ(fs::path(file).parent_path().parent_path(), fs::path(dir_ / "state/plasma"));
        EXPECT_TRUE(sameFile(file, dir_ / name));
        EXPECT_EQ(freshNames().size(), 1u) << "earlier names are not cleaned up";
    }
}

TEST_F(PlasmaBackend, TheSameFileTwiceIsANewNameEachTime)
{
    tools_.recorder("dbus-send");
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
    tools_.recorder("dbus-send");
    const auto b = backend();
    writeBytes(dir_ / "good.bmp", smallBmp());
    ASSERT_TRUE(b->setWallpaper(dir_ / "good.bmp"));
    const auto shown = freshNames();

    // Not called at all for these.
    fs::remove(tools_.record("dbus-send"));
    writeBytes(dir_ / "garbage.bmp", "BM garbage");
    writeBytes(dir_ / "name\xff.bmp", smallBmp());
    for (const char* bad : {"missing.bmp", "garbage.bmp", "name\xff.bmp"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(b->setWallpaper(dir_ / bad));
    }
    EXPECT_FALSE(fs::exists(tools_.record("dbus-send")));

    // Plasma refuses (scripting locked down, or no plasmashell).
    tools_.recorder("dbus-send", 1);
    EXPECT_FALSE(b->setWallpaper(dir_ / "good.bmp"));
    EXPECT_EQ(freshNames(), shown) << "the name Plasma shows must stay; the failed one must go";
}

}  // namespace
}  // namespace tapisto
