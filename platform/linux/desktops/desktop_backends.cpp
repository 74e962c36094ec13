#include "platform/linux/desktops/desktop_backend.h"

#include "platform/linux/desktops/process_runner.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tapisto {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Deadline {
public:
    explicit Deadline(milliseconds budget) : end_(Clock::now() + budget) {}
    milliseconds remaining() const
    {
        const auto left = std::chrono::duration_cast<milliseconds>(end_ - Clock::now());
        return std::max(left, milliseconds(0));
    }
    bool expired() const { return remaining() <= milliseconds(0); }

private:
    Clock::time_point end_;
};

ProcessResult run(const std::vector<std::string>& argv, const Deadline& deadline)
{
    if (deadline.expired())
        return {};
    return runProcess(argv, deadline.remaining());
}

std::string absolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec)
        return {};
    return (cwd / path).string();
}

// The desktops decode the file themselves; decoding it here first keeps a
// broken file from replacing a working wallpaper. Read by bytes, so a name
// that is not UTF-8 still opens.
bool decodable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    QByteArray bytes;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        bytes.append(buf, static_cast<qsizetype>(in.gcount()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return !reader.read().isNull();
}

// The path as text, when its bytes are valid UTF-8 (what URIs, GSettings
// strings and JavaScript can carry).
std::optional<QString> utf8Text(const std::string& bytes)
{
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (text.toUtf8() != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        return std::nullopt;
    return text;
}

std::string fileUri(const QString& absolutePath)
{
    return QUrl::fromLocalFile(absolutePath).toEncoded().toStdString();
}

// A GVariant text string literal, as `gsettings set` parses its value. Without
// the quotes gsettings would still take most names as they are, but one that
// reads as GVariant text (say 'x') would lose its quotes.
std::string gvariantString(const std::string& utf8)
{
    std::string out = "'";
    for (unsigned char c : utf8) {
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

// A JavaScript string literal holding `text`: every character that could end
// the literal, escape or break the line is written as \uXXXX, so the script
// stays plain ASCII too.
std::string jsString(const QString& text)
{
    std::string out = "\"";
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           u == '/' || u == '.' || u == '_' || u == '-' || u == ':' || u == '%';
        if (plain) {
            out += static_cast<char>(u);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(u));
            out += esc;
        }
    }
    return out + "\"";
}

std::string homeDir()
{
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string defaultStateDir()
{
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/')
        return std::string(d) + "/tapisto";
    const std::string home = homeDir();
    return home.empty() ? std::string() : home + "/.local/share/tapisto";
}

std::string defaultRuntimeDir(const std::string& stateDir)
{
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d == '/')
        return std::string(d) + "/tapisto";
    return stateDir;
}

std::vector<std::string> qtOutputNames()
{
    std::vector<std::string> names;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return names;
    for (const QScreen* s : QGuiApplication::screens())
        names.push_back(s->name().toStdString());
    return names;
}

bool makeDirs(const std::string& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

// A name for `source` that the desktop has never seen, `dir/<fresh>/name`:
// a hard link where the file system allows one, else a copy. Desktops that
// ignore a path equal to the current one (Plasma) then always reload, and a
// desktop that cannot parse the original name gets one it can.
std::optional<std::string> freshName(const std::string& source, const std::string& dir, const std::string& name)
{
    if (dir.empty() || !makeDirs(dir))
        return std::nullopt;
    std::string pattern = dir + "/XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    // The desktop may read it as another user (a compositor started apart).
    ::chmod(pattern.c_str(), 0755);
    const std::string target = pattern + "/" + name;
    std::error_code ec;
    fs::create_hard_link(source, target, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(source, target, ec);
        if (ec) {
            fs::remove_all(pattern, ec);
            return std::nullopt;
        }
        ::chmod(target.c_str(), 0644);
    }
    return target;
}

// Removes every fresh name under `dir` but the one `keep` lies in (all of
// them when `keep` is empty).
void pruneFreshNames(const std::string& dir, const std::string& keep = {})
{
    std::error_code ec;
    const fs::path keepDir = keep.empty() ? fs::path() : fs::path(keep).parent_path();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() != keepDir) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

void dropFreshName(const std::string& name)
{
    std::error_code ec;
    fs::remove_all(fs::path(name).parent_path(), ec);
}

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

// What every back end that drives a desktop's tools does first: the whole
// call kept within the timeout, and nothing sent for a file that cannot be
// shown.
class ToolBackend : public DesktopBackend {
public:
    explicit ToolBackend(DesktopBackendOptions options) : options_(std::move(options)) {}

    bool setWallpaper(const std::string& path) final
    {
        const Deadline deadline(options_.timeout);
        const std::string abs = absolutePath(path);
        if (abs.empty() || !decodable(abs))
            return false;
        return show(abs, deadline);
    }

protected:
    // Shows the picture at `abs`, an absolute path that decodes.
    virtual bool show(const std::string& abs, const Deadline& deadline) = 0;

    DesktopBackendOptions options_;
};

// GNOME, Cinnamon and MATE: keys of one GSettings schema, set with
// `gsettings`, which stores them (dconf) so the choice outlives the session.
class GSettingsBackend : public ToolBackend {
public:
    struct Key {
        const char* name;
        bool required;
    };

    GSettingsBackend(const char* name, const char* schema, std::vector<Key> keys, bool asUri,
                     DesktopBackendOptions options)
        : ToolBackend(std::move(options)), name_(name), schema_(schema), keys_(std::move(keys)), asUri_(asUri)
    {
    }

    const char* name() const override { return name_; }

    bool show(const std::string& abs, const Deadline& deadline) override
    {
        const auto text = utf8Text(abs);
        if (!text)
            return false;  // a GSettings string is UTF-8 by definition
        const std::string value = gvariantString(asUri_ ? fileUri(*text) : text->toStdString());

        const ProcessResult list = run({"gsettings", "list-keys", schema_}, deadline);
        if (!list.succeeded())
            return false;
        const auto present = lines(list.out);
        auto has = [&](const char* key) { return std::find(present.begin(), present.end(), key) != present.end(); };

        for (const Key& key : keys_) {
            if (!has(key.name)) {
                if (key.required)
                    return false;
                continue;  // picture-uri-dark came with GNOME 42
            }
            if (!run({"gsettings", "set", schema_, key.name, value}, deadline).succeeded())
                return false;
        }
        // Cover the screen as the other back ends do; the picture is shown
        // already if this one key cannot be set.
        if (has("picture-options"))
            run({"gsettings", "set", schema_, "picture-options", "'zoom'"}, deadline);
        return true;
    }

private:
    const char* name_;
    std::string schema_;
    std::vector<Key> keys_;
    bool asUri_;
};

// Plasma 5.24+ and 6: a desktop script over D-Bus sets the image plugin on
// every desktop containment. Plasma stores it in its own configuration.
class PlasmaBackend : public ToolBackend {
public:
    explicit PlasmaBackend(DesktopBackendOptions options) : ToolBackend(std::move(options)) {}

    const char* name() const override { return "plasma"; }

    bool show(const std::string& abs, const Deadline& deadline) override
    {
        if (options_.stateDir.empty() || !utf8Text(abs))
            return false;
        // Plasma does nothing when told the path it already shows, so each
        // call hands it a name it has not seen.
        const std::string dir = options_.stateDir + "/plasma";
        const auto fresh = freshName(abs, dir, baseName(abs));
        if (!fresh)
            return false;
        const std::string uri = fileUri(*utf8Text(*fresh));
        const std::string script =
            "var u = " + jsString(QString::fromStdString(uri)) +
            "; var ds = desktops(); for (var i = 0; i < ds.length; ++i) { var d = ds[i];"
            " d.wallpaperPlugin = \"org.kde.image\";"
            " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
            " d.writeConfig(\"Image\", u); d.writeConfig(\"FillMode\", 2); }";
        const auto replyMs = std::max<long long>(1, deadline.remaining().count());
        const ProcessResult r = run({"dbus-send", "--session", "--print-reply",
                                     "--reply-timeout=" + std::to_string(replyMs), "--dest=org.kde.plasmashell",
                                     "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", "string:" + script},
                                    deadline);
        if (!r.succeeded()) {
            dropFreshName(*fresh);
            return false;
        }
        pruneFreshNames(dir, *fresh);
        return true;
    }

};

// XFCE: xfdesktop follows the last-image property of each monitor and
// workspace in the xfce4-desktop channel; xfconfd stores it.
class XfceBackend : public ToolBackend {
public:
    explicit XfceBackend(DesktopBackendOptions options) : ToolBackend(std::move(options)) {}

    const char* name() const override { return "xfce"; }

    bool show(const std::string& abs, const Deadline& deadline) override
    {
        const ProcessResult list = run({"xfconf-query", "-c", "xfce4-desktop", "-l"}, deadline);
        if (!list.succeeded())
            return false;
        std::vector<std::string> props;
        for (const std::string& p : lines(list.out)) {
            if (p.starts_with("/backdrop/") && p.ends_with("/last-image"))
                props.push_back(p);
        }
        if (!props.empty()) {
            for (const std::string& p : props) {
                if (!run({"xfconf-query", "-c", "xfce4-desktop", "-p", p, "-s", abs}, deadline).succeeded())
                    return false;
            }
            return true;
        }
        // A desktop never configured: make the property xfdesktop reads for
        // each connected monitor.
        const auto outputs = options_.outputNames();
        bool any = false;
        for (const std::string& out : outputs) {
            if (out.empty() || out.find('/') != std::string::npos)
                continue;
            const std::string p = "/backdrop/screen0/monitor" + out + "/workspace0/last-image";
            if (!run({"xfconf-query", "-c", "xfce4-desktop", "-p", p, "-n", "-t", "string", "-s", abs}, deadline)
                     .succeeded())
                return false;
            any = true;
        }
        return any;
    }

};

// sway itself when it answers; on other layer-shell compositors (or when it
// does not) a swaybg of ours. Either lasts for the session only.
class WlrootsBackend : public ToolBackend {
public:
    explicit WlrootsBackend(DesktopBackendOptions options) : ToolBackend(std::move(options)) {}

    const char* name() const override { return "wlroots"; }

    bool show(const std::string& abs, const Deadline& deadline) override
    {
        if (const char* sock = std::getenv("SWAYSOCK"); sock && *sock && viaSway(abs, deadline))
            return true;
        return viaSwaybg(abs, deadline);
    }

private:
    // sway joins the command's words and runs them through wordexp(3), which
    // splits, globs and even substitutes commands. A path of these characters
    // only passes through all of that unchanged.
    static bool swaySafe(const std::string& p)
    {
        return !p.empty() && p.front() == '/' && std::all_of(p.begin(), p.end(), [](unsigned char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                   c == '.' || c == '_' || c == '-' || c == '+';
        });
    }

    bool viaSway(const std::string& abs, const Deadline& deadline)
    {
        std::string target = abs;
        std::optional<std::string> fresh;
        const std::string dir = swayDir();
        if (!swaySafe(abs)) {
            if (dir.empty())
                return false;
            const std::string ext = abs.substr(abs.rfind('/') + 1);
            const auto dot = ext.rfind('.');
            std::string suffix = dot == std::string::npos ? "" : ext.substr(dot);
            if (!swaySafe("/wallpaper" + suffix))
                suffix.clear();
            fresh = freshName(abs, dir, "wallpaper" + suffix);
            if (!fresh)
                return false;
            target = *fresh;
        }
        const ProcessResult r = run({"swaymsg", "--", "output", "*", "bg", target, "fill"}, deadline);
        if (!r.succeeded()) {
            if (fresh)
                dropFreshName(*fresh);
            return false;
        }
        // sway draws it now; a swaybg of ours would cover it.
        endOurSwaybg();
        if (!dir.empty())
            pruneFreshNames(dir, fresh.value_or(std::string()));
        return true;
    }

    std::string swayDir() const
    {
        for (const std::string& base : {options_.stateDir, options_.runtimeDir}) {
            if (!base.empty() && swaySafe(base + "/sway/XXXXXX/wallpaper"))
                return base + "/sway";
        }
        return {};
    }

    bool viaSwaybg(const std::string& abs, const Deadline& deadline)
    {
        if (deadline.expired())
            return false;
        const ProcessIdentity next = startDetached({"swaybg", "-o", "*", "-i", abs, "-m", "fill"});
        if (!next.valid())
            return false;
        if (!settled(next, deadline)) {
            endProcess(next, milliseconds(200));
            return false;
        }
        // The old one goes only now that the new one covers the outputs, so
        // the compositor's bare background never shows in between.
        endOurSwaybg();
        current_ = next;
        writeNote(next);
        return true;
    }

    // Whether `p` is still alive and has gone quiet: swaybg decodes and
    // draws, then sleeps waiting for the compositor. Alive and idle is the
    // best sign from outside that it has drawn.
    static bool settled(const ProcessIdentity& p, const Deadline& deadline)
    {
        const auto start = Clock::now();
        const auto longest = std::min(milliseconds(1500), deadline.remaining());
        unsigned long long lastTicks = ~0ull;
        auto quietSince = Clock::now();
        while (Clock::now() - start < longest) {
            if (!isRunning(p))
                return false;
            const auto [sleeping, ticks] = cpuState(p.pid);
            const auto now = Clock::now();
            if (!sleeping || ticks != lastTicks)
                quietSince = now;
            lastTicks = ticks;
            if (now - start >= milliseconds(200) && now - quietSince >= milliseconds(60))
                return true;
            ::usleep(10000);
        }
        return isRunning(p);
    }

    static std::pair<bool, unsigned long long> cpuState(pid_t pid)
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            return {false, 0};
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        unsigned long long v = 0, utime = 0, stime = 0;
        fields >> state;
        for (int i = 4; i <= 15 && fields; ++i) {
            fields >> v;
            if (i == 14)
                utime = v;
            if (i == 15)
                stime = v;
        }
        return {state == "S", utime + stime};
    }

    std::string notePath() const { return options_.runtimeDir + "/swaybg"; }

    void writeNote(const ProcessIdentity& p) const
    {
        if (options_.runtimeDir.empty() || !makeDirs(options_.runtimeDir))
            return;
        std::ofstream(notePath(), std::ios::trunc) << p.pid << ' ' << p.startTime << '\n';
    }

    // The swaybg this back end (or an earlier run of the program) started.
    void endOurSwaybg()
    {
        ProcessIdentity old = current_;
        if (!old.valid() && !options_.runtimeDir.empty()) {
            std::ifstream in(notePath());
            in >> old.pid >> old.startTime;
            if (!in)
                old = {};
        }
        if (old.valid())
            endProcess(old, milliseconds(300));
        current_ = {};
        std::error_code ec;
        fs::remove(notePath(), ec);
    }

    ProcessIdentity current_;
};

}  // namespace

std::unique_ptr<DesktopBackend> makeDesktopBackend(DesktopKind kind, DesktopBackendOptions options)
{
    if (options.stateDir.empty())
        options.stateDir = defaultStateDir();
    if (options.runtimeDir.empty())
        options.runtimeDir = defaultRuntimeDir(options.stateDir);
    if (!options.outputNames)
        options.outputNames = qtOutputNames;

    using Key = GSettingsBackend::Key;
    switch (kind) {
    case DesktopKind::X11Root:
        return nullptr;
    case DesktopKind::Gnome:
        return std::make_unique<GSettingsBackend>(
            "gnome", "org.gnome.desktop.background",
            std::vector<Key>{{"picture-uri", true}, {"picture-uri-dark", false}}, true, std::move(options));
    case DesktopKind::Cinnamon:
        return std::make_unique<GSettingsBackend>("cinnamon", "org.cinnamon.desktop.background",
                                                  std::vector<Key>{{"picture-uri", true}}, true,
                                                  std::move(options));
    case DesktopKind::Mate:
        return std::make_unique<GSettingsBackend>("mate", "org.mate.background",
                                                  std::vector<Key>{{"picture-filename", true}}, false,
                                                  std::move(options));
    case DesktopKind::Plasma:
        return std::make_unique<PlasmaBackend>(std::move(options));
    case DesktopKind::Xfce:
        return std::make_unique<XfceBackend>(std::move(options));
    case DesktopKind::Wlroots:
        return std::make_unique<WlrootsBackend>(std::move(options));
    }
    return nullptr;
}

}  // namespace tapisto
