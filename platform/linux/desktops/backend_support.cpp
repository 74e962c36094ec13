// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/backend_support.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace tapisto::backends {

namespace {

namespace fs = std::filesystem;

// Carries a wallpaper change from a raw path to a back end's show(): the deadline starts first,
// the path is made absolute, the image is opened and checked, and only then is the back end
// called. The other helpers give back ends folders, names a desktop can take and a session-bus
// call bounded by the same deadline. Folder lookups return an empty string when no home is known,
// so callers must test for that. Only reportOnce() keeps state between calls.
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

std::string defaultStateDir()
{
    // A relative value counts as unset, so the folder never depends on the working directory.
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
    // QGuiApplication::screens() needs a GUI application; with none, or a plain QCoreApplication,
    // the list stays empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return names;
    for (const QScreen* s : QGuiApplication::screens())
        names.push_back(s->name().toStdString());
    return names;
}

}  // namespace

bool CheckedBackend::setWallpaper(const std::string& path)
{
    const Deadline deadline(options_.timeout);
    const std::string abs = absolutePath(path);
    // Empty means that no path was given or that the working directory could not be read.
    if (abs.empty())
        return false;
    const ImageFile file(abs);
    if (!file.usable())
        return false;
    return show(abs, file, deadline);
}

DesktopBackendOptions withDefaults(DesktopBackendOptions options)
{
    if (options.stateDir.empty())
        options.stateDir = defaultStateDir();
    // Must follow the stateDir step, because the runtime default can fall back to that folder.
    if (options.runtimeDir.empty())
        options.runtimeDir = defaultRuntimeDir(options.stateDir);
    if (!options.outputNames)
        options.outputNames = qtOutputNames;
    return options;
}

std::optional<QString> utf8Text(const std::string& bytes)
{
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Decoding replaces invalid bytes with U+FFFD, so a bad byte such as 0xFF does not survive the
    // round trip and the comparison fails.
    if (text.toUtf8() != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        return std::nullopt;
    return text;
}

bool utf8Path(const std::string& path) { return utf8Text(path).has_value(); }

std::string fileUri(const QString& absolutePath)
{
    return QUrl::fromLocalFile(absolutePath).toEncoded().toStdString();
}

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool plainPath(const std::string& p)
{
    return !p.empty() && p.front() == '/' && std::all_of(p.begin(), p.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '.' || c == '_' || c == '-' || c == '+';
    });
}

std::string plainFileName(const std::string& abs)
{
    std::string name = baseName(abs);
    // The slash is added only because plainPath() demands an absolute path. "my pic.jpg" becomes
    // "wallpaper.jpg", while "a.b c" has a suffix that is not plain either and becomes
    // "wallpaper".
    if (!plainPath("/" + name)) {
        const auto dot = name.rfind('.');
        std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
        if (!plainPath("/wallpaper" + suffix))
            suffix.clear();
        name = "wallpaper" + suffix;
    }
    return name;
}

std::string homeDir()
{
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string configHome()
{
    if (const char* d = std::getenv("XDG_CONFIG_HOME"); d && *d == '/')
        return d;
    const std::string home = homeDir();
    return home.empty() ? std::string() : home + "/.config";
}

bool makeDirs(const std::string& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The outcome is judged by whether the folder exists now, so one that was already there counts
    // as success.
    return fs::is_directory(dir, ec);
}

std::vector<std::string> stateThenRuntime(const DesktopBackendOptions& options, const std::string& sub)
{
    std::vector<std::string> dirs;
    for (const std::string& base : {options.stateDir, options.runtimeDir}) {
        // Both bases are equal when the runtime folder fell back to the state folder; the folder
        // is then listed once.
        if (!base.empty() && std::find(dirs.begin(), dirs.end(), base + "/" + sub) == dirs.end())
            dirs.push_back(base + "/" + sub);
    }
    return dirs;
}

std::string joined(const std::vector<std::string>& dirs)
{
    std::string out;
    for (const std::string& d : dirs)
        out += (out.empty() ? "" : ", ") + d;
    return out.empty() ? "none known" : out;
}

void reportOnce(const std::string& line)
{
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::lock_guard lock(mutex);
    if (said.insert(line).second)
        std::fprintf(stderr, "tapisto: %s\n", line.c_str());
}

// An error reply is returned as a message too, so a caller must check its type as well as for
// nullopt.
std::optional<QDBusMessage> callSession(const QString& service, const QString& path, const QString& interface,
                                        const QString& method, const QVariantList& arguments,
                                        const Deadline& deadline)
{
    if (deadline.expired())
        return std::nullopt;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // Time can run out after the check above, hence the floor of 1 ms; the cap below keeps a long
    // budget within int.
    const auto ms = std::max<long long>(1, deadline.remaining().count());
    return bus.call(call, QDBus::Block, static_cast<int>(std::min<long long>(ms, INT_MAX)));
}

}  // namespace tapisto::backends
