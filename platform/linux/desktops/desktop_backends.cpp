// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/desktop_backend.h"

#include "platform/linux/desktops/gio_settings.h"
#include "platform/linux/desktops/detached_process.h"
#include "platform/linux/image/image_file.h"
#include "platform/linux/system/child_process.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSettings>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include <cerrno>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// Copies what `file` holds to a new file `name` in folder `dirFd` with the
// source's permissions. A file far larger than any picture the decoder
// takes is not copied: nothing shown needs that much of it.
bool copyOpened(const ImageFile& file, int dirFd, const std::string& name)
{
    const off_t size = file.status().st_size;
    if (size > (off_t(kDecodeLimitMiB) + 1) << 20)
        return false;
    const int out = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    bool ok = true;
    off_t offset = 0;
    char buf[65536];
    while (ok && offset < size) {
        const ssize_t n = ::pread(file.descriptor(), buf, sizeof buf, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // shorter than it was: what is there is what the desktop gets
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += std::max<ssize_t>(w, 0);
        }
        offset += n;
    }
    ok = ok && ::fchmod(out, file.status().st_mode & 0777) == 0;
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlinkat(dirFd, name.c_str(), 0);
    return ok;
}

// A hard link to the very file that was checked: through its open
// descriptor where /proc allows, else through its resolved name, so that a
// symbolic link (relative ones above all) never becomes a link of its own.
bool linkOpened(const ImageFile& file, const std::string& source, int dirFd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file.descriptor());
    if (::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    std::error_code ec;
    const fs::path real = fs::canonical(source, ec);
    return !ec && ::linkat(AT_FDCWD, real.c_str(), dirFd, name.c_str(), 0) == 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// A folder that is this user's own and not a symbolic link, opened as
// such: what is made and removed in it then stays in it, whatever its name
// comes to point at. `create`: made (0700) where it is missing, with its
// parents.
int openOwnFolder(const std::string& dir, bool create)
{
    if (dir.empty() || dir.front() != '/')
        return -1;
    if (create) {
        std::error_code ec;
        fs::create_directories(fs::path(dir).parent_path(), ec);
        ::mkdir(dir.c_str(), 0700);
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The names of the folders freshName makes: six letters and digits.
bool freshFolderName(const std::string& name)
{
    return name.size() == 6 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Removes the folder `name` in `dirFd` when it is one freshName made: a
// folder of the user's, 0700, no link, holding at most one file and nothing
// else.
// Anything else found there is not the program's and stays.
void removeFreshFolder(int dirFd, const std::string& name)
{
    if (!freshFolderName(name))
        return;
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    const bool made = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
    DIR* listing = made ? ::fdopendir(fd) : nullptr;
    if (!listing) {
        ::close(fd);
        return;
    }
    std::vector<std::string> entries;
    while (const dirent* e = ::readdir(listing)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            entries.emplace_back(e->d_name);
    }
    struct stat entry {};
    const bool ours = entries.size() <= 1 &&
                      (entries.empty() || (::fstatat(::dirfd(listing), entries[0].c_str(), &entry,
                                                     AT_SYMLINK_NOFOLLOW) == 0 &&
                                           S_ISREG(entry.st_mode)));
    if (ours && !entries.empty())
        ::unlinkat(::dirfd(listing), entries[0].c_str(), 0);
    ::closedir(listing);
    if (ours)
        ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

// A name made for the desktop: `path`, that is `dir`/`folder`/<name>.
struct FreshName {
    std::string path;
    std::string dir;
    std::string folder;
};

// A name for the checked `file` (found at `source`) that the desktop has
// never seen, `dir/<fresh>/name`, in the first of `dirs` that is a folder of
// the user's own (see openOwnFolder) where one can be made and whose name
// `fits`: a hard link where the file system allows one, else a copy.
// Desktops that ignore a path equal to the current one (Plasma) then always
// reload, and a desktop that cannot parse the original name gets one it
// can. The fresh folder is the user's alone (0700): a picture kept private
// stays so.
std::optional<FreshName> freshName(const ImageFile& file, const std::string& source,
                                   const std::vector<std::string>& dirs, const std::string& name,
                                   bool (*fits)(const std::string&) = nullptr)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (const std::string& dir : dirs) {
        if (dir.empty() || (fits && !fits(dir + "/XXXXXX/" + name)))
            continue;
        const Descriptor parent(openOwnFolder(dir, true));
        if (!parent.valid())
            continue;
        std::string folder(6, 'x');
        bool made = false;
        for (int attempt = 0; attempt < 100 && !made; ++attempt) {
            std::uint64_t bits = 0;
            if (::getentropy(&bits, sizeof bits) != 0)
                bits = std::uint64_t(Clock::now().time_since_epoch().count()) * 6364136223846793005ull + attempt;
            for (char& c : folder) {
                c = letters[bits % 62];
                bits /= 62;
            }
            made = ::mkdirat(parent.get(), folder.c_str(), 0700) == 0;
            if (!made && errno != EEXIST)
                break;
        }
        if (!made)
            continue;
        const Descriptor inside(::openat(parent.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // 0700 whatever the umask: that is also how the tidying knows it.
        if (inside.valid() && ::fchmod(inside.get(), 0700) == 0 &&
            (linkOpened(file, source, inside.get(), name) || copyOpened(file, inside.get(), name)))
            return FreshName{dir + "/" + folder + "/" + name, dir, folder};
        ::unlinkat(parent.get(), folder.c_str(), AT_REMOVEDIR);
    }
    return std::nullopt;
}

// Removes every fresh name in `dirs` but `keep` (all of them when there is
// none); only the program's own folders go (see removeFreshFolder).
void pruneFreshNames(const std::vector<std::string>& dirs, const std::optional<FreshName>& keep = std::nullopt)
{
    for (const std::string& dir : dirs) {
        const Descriptor parent(openOwnFolder(dir, false));
        if (!parent.valid())
            continue;
        const int listFd = ::dup(parent.get());
        DIR* listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
        if (!listing) {
            if (listFd >= 0)
                ::close(listFd);
            continue;
        }
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(listing))
            names.emplace_back(e->d_name);
        ::closedir(listing);
        for (const std::string& name : names) {
            if (!(keep && keep->dir == dir && keep->folder == name))
                removeFreshFolder(parent.get(), name);
        }
    }
}

void dropFreshName(const FreshName& name)
{
    const Descriptor parent(openOwnFolder(name.dir, false));
    if (parent.valid())
        removeFreshFolder(parent.get(), name.folder);
}

// Says `line` on standard error, once a run: a change every few minutes
// must not fill a log with it.
void reportOnce(const std::string& line)
{
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::lock_guard lock(mutex);
    if (said.insert(line).second)
        std::fprintf(stderr, "tapisto: %s\n", line.c_str());
}

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An absolute path of these characters only passes unchanged through
// whatever a desktop runs it through: sway's wordexp(3), which splits, globs
// and even substitutes commands, pcmanfm's forwarding of its command line by
// lines and the key files desktops keep it in.
bool plainPath(const std::string& p)
{
    return !p.empty() && p.front() == '/' && std::all_of(p.begin(), p.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '.' || c == '_' || c == '-' || c == '+';
    });
}

// A file name of plain characters for the picture at `abs`: its own where
// it is plain, else "wallpaper" with its suffix.
std::string plainFileName(const std::string& abs)
{
    std::string name = baseName(abs);
    if (!plainPath("/" + name)) {
        const auto dot = name.rfind('.');
        std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
        if (!plainPath("/wallpaper" + suffix))
            suffix.clear();
        name = "wallpaper" + suffix;
    }
    return name;
}

bool utf8Path(const std::string& path) { return utf8Text(path).has_value(); }

std::string joined(const std::vector<std::string>& dirs)
{
    std::string out;
    for (const std::string& d : dirs)
        out += (out.empty() ? "" : ", ") + d;
    return out.empty() ? "none known" : out;
}

// `sub` in the state folder, then in the runtime folder: where the state
// folder cannot be used (a link, another user's, a file, no room, a name
// the desktop cannot take) a private folder for this session still can.
std::vector<std::string> stateThenRuntime(const DesktopBackendOptions& options, const std::string& sub)
{
    std::vector<std::string> dirs;
    for (const std::string& base : {options.stateDir, options.runtimeDir}) {
        if (!base.empty() && std::find(dirs.begin(), dirs.end(), base + "/" + sub) == dirs.end())
            dirs.push_back(base + "/" + sub);
    }
    return dirs;
}

// What every back end does first: the whole call kept within the timeout,
// and nothing sent for a file that cannot be shown.
class CheckedBackend : public DesktopBackend {
public:
    explicit CheckedBackend(DesktopBackendOptions options) : options_(std::move(options)) {}

    bool setWallpaper(const std::string& path) final
    {
        const Deadline deadline(options_.timeout);
        const std::string abs = absolutePath(path);
        if (abs.empty())
            return false;
        const ImageFile file(abs);
        if (!file.usable())
            return false;
        return show(abs, file, deadline);
    }

protected:
    // Shows the picture at `abs`, an absolute path whose header the decoder
    // takes; `file` is it, open.
    virtual bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) = 0;

    DesktopBackendOptions options_;
};

// GNOME, Cinnamon and MATE: keys of one GSettings schema, set through GIO in
// this process; the store (dconf) keeps them, so the choice outlives the
// session. It therefore names a file of the user's own, a fresh hard link
// (else a copy) under the state folder: the desktop still finds the picture
// at the next login after its folder went (a package removed, a build
// folder deleted).
class GSettingsBackend : public CheckedBackend {
public:
    GSettingsBackend(const char* name, const char* schema, std::vector<GSettingsKey> keys, bool asUri,
                     DesktopBackendOptions options)
        : CheckedBackend(std::move(options)), name_(name), schema_(schema), keys_(std::move(keys)), asUri_(asUri)
    {
        prepareGSettings(schema_);
    }

    const char* name() const override { return name_; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        if (!utf8Text(abs))
            return false;  // a GSettings string is UTF-8 by definition
        const std::vector<std::string> dirs =
            options_.stateDir.empty() ? std::vector<std::string>() : std::vector{options_.stateDir + "/gsettings"};
        // No room for a name of our own (a full disk, no home, a state
        // folder that is a link): the picture's own name still shows it, as
        // long as it stays where it is.
        const std::optional<FreshName> kept = freshName(file, abs, dirs, baseName(abs), utf8Path);
        const QString text = *utf8Text(kept ? kept->path : abs);
        const std::string value = asUri_ ? fileUri(text) : text.toStdString();
        std::string reason;
        if (!setGSettingsKeys(schema_, keys_, value, deadline.remaining(), &reason)) {
            if (kept)
                dropFreshName(*kept);
            reportOnce("cannot set the wallpaper through GSettings: " + reason);
            return false;
        }
        pruneFreshNames(dirs, kept);
        return true;
    }

private:
    const char* name_;
    std::string schema_;
    std::vector<GSettingsKey> keys_;
    bool asUri_;
};

// A D-Bus call on the session bus, answered within `deadline`.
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
    const auto ms = std::max<long long>(1, deadline.remaining().count());
    return bus.call(call, QDBus::Block, static_cast<int>(std::min<long long>(ms, INT_MAX)));
}

// Plasma 5.24+ and 6: a desktop script, sent over D-Bus from this process,
// sets the image plugin on every desktop containment. Plasma stores it in its
// own configuration.
class PlasmaBackend : public CheckedBackend {
public:
    explicit PlasmaBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "plasma"; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        if (options_.stateDir.empty() || !utf8Text(abs))
            return false;
        // Plasma does nothing when told the path it already shows, so each
        // call hands it a name it has not seen.
        const auto dirs = stateThenRuntime(options_, "plasma");
        const auto fresh = freshName(file, abs, dirs, baseName(abs), utf8Path);
        if (!fresh)
            return false;
        const std::string uri = fileUri(*utf8Text(fresh->path));
        const std::string script =
            "var u = " + jsString(QString::fromStdString(uri)) +
            "; var ds = desktops(); for (var i = 0; i < ds.length; ++i) { var d = ds[i];"
            " d.wallpaperPlugin = \"org.kde.image\";"
            " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
            " d.writeConfig(\"Image\", u); d.writeConfig(\"FillMode\", 2); }";
        const auto reply = callSession("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell",
                                       "evaluateScript", {QString::fromStdString(script)}, deadline);
        if (!reply || reply->type() != QDBusMessage::ReplyMessage) {
            dropFreshName(*fresh);
            return false;
        }
        pruneFreshNames(dirs, fresh);
        return true;
    }

};

// XFCE: xfdesktop follows the last-image property of each monitor and
// workspace in the xfce4-desktop channel; xfconfd, asked over D-Bus from
// this process, stores it.
class XfceBackend : public CheckedBackend {
public:
    explicit XfceBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "xfce"; }

    bool show(const std::string& abs, const ImageFile&, const Deadline& deadline) override
    {
        const auto text = utf8Text(abs);
        if (!text)
            return false;  // xfconf strings are UTF-8
        const auto all = xfconf("GetAllProperties", {kChannel, QStringLiteral("/backdrop")}, deadline);
        if (!all)
            return false;
        QStringList props;
        if (all->type() == QDBusMessage::ReplyMessage && !all->arguments().isEmpty()) {
            const QVariantMap map = qdbus_cast<QVariantMap>(all->arguments().constFirst());
            for (auto it = map.keyBegin(); it != map.keyEnd(); ++it) {
                if (it->startsWith(QLatin1String("/backdrop/")) && it->endsWith(QLatin1String("/last-image")))
                    props.push_back(*it);
            }
        } else if (all->type() != QDBusMessage::ErrorMessage ||
                   !all->errorName().startsWith(QLatin1String("org.xfce.Xfconf.Error"))) {
            return false;  // no xfconfd; an empty channel is an xfconf error of its own
        }
        const QVariant value = QVariant::fromValue(QDBusVariant(*text));
        if (!props.isEmpty()) {
            for (const QString& p : props) {
                if (!set(p, value, deadline))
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
            const QString p = QString::fromStdString("/backdrop/screen0/monitor" + out + "/workspace0/last-image");
            if (!set(p, value, deadline))
                return false;
            any = true;
        }
        return any;
    }

private:
    static inline const QString kChannel = QStringLiteral("xfce4-desktop");

    static std::optional<QDBusMessage> xfconf(const char* method, const QVariantList& args,
                                              const Deadline& deadline)
    {
        return callSession("org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf", QString::fromLatin1(method),
                           args, deadline);
    }

    static bool set(const QString& property, const QVariant& value, const Deadline& deadline)
    {
        const auto r = xfconf("SetProperty", {kChannel, property, value}, deadline);
        return r && r->type() == QDBusMessage::ReplyMessage;
    }
};

// Waits until `fd` is ready for `events` or the deadline passes.
bool ready(int fd, short events, const Deadline& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(deadline.remaining().count(), INT_MAX)));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Runs one command through sway's IPC socket (the i3 protocol's
// RUN_COMMAND) and reports whether sway says every part of it succeeded.
bool swayCommand(const std::string& socketPath, const std::string& command, const Deadline& deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        !((errno == EINPROGRESS || errno == EAGAIN) && ready(fd, POLLOUT, deadline)))
        return false;

    constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
    constexpr std::uint32_t kRunCommand = 0;
    std::string message(kMagic, sizeof kMagic);
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(command.size()), kRunCommand};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    message += command;
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += std::size_t(n);
        else if (!(n < 0 && (errno == EINTR || errno == EAGAIN)) || !ready(fd, POLLOUT, deadline))
            return false;
    }

    auto receive = [&](std::string& into, std::size_t count) {
        while (into.size() < count) {
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, count - into.size()), 0);
            if (n > 0)
                into.append(buf, std::size_t(n));
            else if (!(n < 0 && (errno == EINTR || errno == EAGAIN)) || !ready(fd, POLLIN, deadline))
                return false;
        }
        return true;
    };
    std::string replyHeader;
    if (!receive(replyHeader, sizeof kMagic + sizeof header) ||
        replyHeader.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
        return false;
    std::uint32_t replyFields[2];
    std::memcpy(replyFields, replyHeader.data() + sizeof kMagic, sizeof replyFields);
    if (replyFields[1] != kRunCommand || replyFields[0] > (1u << 20))
        return false;
    std::string payload;
    if (!receive(payload, replyFields[0]))
        return false;
    // One result per command: [{"success": true}, ...].
    const QJsonArray results = QJsonDocument::fromJson(QByteArray::fromStdString(payload)).array();
    return !results.isEmpty() && std::all_of(results.begin(), results.end(), [](const QJsonValue& r) {
        return r.toObject().value(QLatin1String("success")).toBool(false);
    });
}

// sway itself, over its IPC socket, when it answers; on other layer-shell
// compositors (or when it does not) a swaybg of ours. Either lasts for the
// session only.
class WlrootsBackend : public CheckedBackend {
public:
    explicit WlrootsBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "wlroots"; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        if (const char* sock = std::getenv("SWAYSOCK"); sock && *sock && viaSway(sock, abs, file, deadline))
            return true;
        return viaSwaybg(abs, deadline);
    }

private:
    bool viaSway(const std::string& sock, const std::string& abs, const ImageFile& file, const Deadline& deadline)
    {
        std::string target = abs;
        std::optional<FreshName> fresh;
        const auto dirs = stateThenRuntime(options_, "sway");
        if (!plainPath(abs)) {
            fresh = freshName(file, abs, dirs, plainFileName(abs), plainPath);
            if (!fresh)
                return false;
            target = fresh->path;
        }
        if (!swayCommand(sock, "output * bg " + target + " fill", deadline)) {
            if (fresh)
                dropFreshName(*fresh);
            return false;
        }
        // sway draws it now; a swaybg of ours would cover it.
        endOurSwaybg();
        pruneFreshNames(dirs, fresh);
        return true;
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
        // Should the compositor end it, it is reaped then, not left a zombie.
        reapWhenEnded(next);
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

// The config folder desktops keep their settings in.
std::string configHome()
{
    if (const char* d = std::getenv("XDG_CONFIG_HOME"); d && *d == '/')
        return d;
    const std::string home = homeDir();
    return home.empty() ? std::string() : home + "/.config";
}

// The --profile that process `pid` was started with; "default" (the
// program's own) when it names none.
std::string profileOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(in, a, '\0');)
        args.push_back(a);
    std::string profile = "default";
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--profile=", 0) == 0)
            profile = args[i].substr(10);
        else if ((args[i] == "--profile" || args[i] == "-p") && i + 1 < args.size())
            profile = args[++i];
    }
    const bool plainName = !profile.empty() && profile != "." && profile != ".." &&
                           profile.find('/') == std::string::npos;
    return plainName ? profile : std::string("default");
}

// LXQt: pcmanfm-qt draws the desktop in a window of its own over the root
// window, and takes a new wallpaper over its D-Bus interface. It keeps the
// path in its settings and does nothing when told the one it shows, so each
// change gets a fresh name, kept under the data folder.
class LxqtBackend : public CheckedBackend {
public:
    explicit LxqtBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "lxqt"; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        // A pcmanfm-qt that is only a file manager draws no desktop: the root
        // window is what shows then.
        const auto drawing = callSession(kService, kPath, "org.freedesktop.DBus.Properties", "Get",
                                         {kInterface, QStringLiteral("desktopManagerEnabled")}, deadline);
        if (!drawing || drawing->type() != QDBusMessage::ReplyMessage || drawing->arguments().isEmpty() ||
            !qdbus_cast<QDBusVariant>(drawing->arguments().constFirst()).variant().toBool())
            return false;
        const QString mode = modeToSend(deadline);
        // D-Bus carries any UTF-8 folder; the file's own name is kept plain
        // for pcmanfm-qt's settings file.
        const auto dirs = stateThenRuntime(options_, "lxqt");
        const auto fresh = freshName(file, abs, dirs, plainFileName(abs), utf8Path);
        if (!fresh) {
            reportOnce("cannot hand the wallpaper to pcmanfm-qt: no folder of the user's own to keep it in (" +
                       joined(dirs) + ")");
            return false;
        }
        const auto reply = callSession(kService, kPath, kInterface, "setWallpaper",
                                       {QString::fromUtf8(fresh->path.c_str()), mode}, deadline);
        if (!reply || reply->type() != QDBusMessage::ReplyMessage) {
            dropFreshName(*fresh);
            return false;
        }
        pruneFreshNames(dirs, fresh);
        return true;
    }

private:
    static inline const QString kService = QStringLiteral("org.pcmanfm.PCManFM");
    static inline const QString kPath = QStringLiteral("/Application");
    static inline const QString kInterface = QStringLiteral("org.pcmanfm.Application");

    // Empty (the user's own scaling stays) unless the settings of the
    // profile the desktop runs with show no picture: pcmanfm-qt's own
    // default without settings, "none", and "color" show none, and LXQt's
    // default, "stretch", is sent instead (1.2 knows no "zoom").
    static QString modeToSend(const Deadline& deadline)
    {
        const auto owner = callSession("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       "GetConnectionUnixProcessID", {kService}, deadline);
        const std::string config = configHome();
        if (owner && owner->type() == QDBusMessage::ReplyMessage && !owner->arguments().isEmpty() &&
            !config.empty()) {
            const pid_t pid = static_cast<pid_t>(owner->arguments().constFirst().toUInt());
            const std::string path = config + "/pcmanfm-qt/" + profileOf(pid) + "/settings.conf";
            const QString mode = QSettings(QString::fromStdString(path), QSettings::IniFormat)
                                     .value(QStringLiteral("Desktop/WallpaperMode"))
                                     .toString();
            static const QStringList pictureModes = {QStringLiteral("stretch"), QStringLiteral("fit"),
                                                     QStringLiteral("center"), QStringLiteral("tile"),
                                                     QStringLiteral("zoom")};
            if (pictureModes.contains(mode))
                return {};
        }
        return QStringLiteral("stretch");
    }
};

// The tool run to its end within what is left of the change's time.
bool runBounded(const std::vector<std::string>& argv, const Deadline& deadline)
{
    return child::runBounded(argv, deadline.remaining());
}

// LXDE: pcmanfm draws the desktop in a window of its own over the root
// window. Its command line hands a new wallpaper to the running instance
// (there is no D-Bus interface) and keeps the user's scaling; the path is
// kept in its settings, so it gets a fresh name under the data folder.
class LxdeBackend : public CheckedBackend {
public:
    explicit LxdeBackend(DesktopBackendOptions options) : CheckedBackend(std::move(options)) {}

    const char* name() const override { return "lxde"; }

    bool show(const std::string& abs, const ImageFile& file, const Deadline& deadline) override
    {
        // Without a running pcmanfm the command would become one itself, with
        // no desktop, and stay.
        if (!instanceListening())
            return false;
        // Its command line is forwarded by lines: plain names only.
        const auto dirs = stateThenRuntime(options_, "lxde");
        const auto fresh = freshName(file, abs, dirs, plainFileName(abs), plainPath);
        if (!fresh) {
            reportOnce("cannot hand the wallpaper to pcmanfm: no folder of the user's own with a plain name to "
                       "keep it in (" + joined(dirs) + ")");
            return false;
        }
        if (!runBounded({"pcmanfm", "--profile", "LXDE", "--set-wallpaper=" + fresh->path}, deadline)) {
            dropFreshName(*fresh);
            return false;
        }
        pruneFreshNames(dirs, fresh);
        return true;
    }

private:
    // The socket a running pcmanfm listens on for this display:
    // <runtime dir>/pcmanfm-socket-<host>-<display number>.
    static bool instanceListening()
    {
        std::string runtime;
        if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d == '/')
            runtime = d;
        else if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c == '/')
            runtime = c;
        else if (const std::string home = homeDir(); !home.empty())
            runtime = home + "/.cache";
        else
            return false;
        std::string host;
        long number = 0;
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            const std::string d = display;
            const auto colon = d.rfind(':');
            if (colon != std::string::npos) {
                host = d.substr(0, colon);
                number = std::strtol(d.c_str() + colon + 1, nullptr, 10);
            }
        }
        struct stat st {};
        const std::string socket = runtime + "/pcmanfm-socket-" + host + "-" + std::to_string(number);
        return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }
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

    using Key = GSettingsKey;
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
    case DesktopKind::Lxqt:
        return std::make_unique<LxqtBackend>(std::move(options));
    case DesktopKind::Lxde:
        return std::make_unique<LxdeBackend>(std::move(options));
    }
    return nullptr;
}

}  // namespace tapisto
