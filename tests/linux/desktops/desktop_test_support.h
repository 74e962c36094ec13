// SPDX-License-Identifier: MIT
#pragma once

#include "platform/linux/desktops/desktop_backend.h"
#include "platform/linux/system/detached_process.h"
#include "tests/linux/desktops/run_process.h"
#include "tests/support/proc_stat.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tapisto::test {

namespace fs = std::filesystem;

// Set by the test program's main once it runs inside its own D-Bus session
// (dbus-run-session) with HOME and the XDG directories in a temporary folder.
inline bool inPrivateSession()
{
    const char* v = std::getenv("TAPISTO_PRIVATE_SESSION");
    return v && *v;
}

inline bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        rest.erase(0, colon + 1);
    }
    return false;
}

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "tapisto-desk-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        ::chmod(path_.c_str(), 0755);
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline QByteArray smallBmp(QRgb colour = qRgb(200, 40, 90))
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    return bytes;
}

// Written by bytes: the name is never run through any text conversion.
inline void writeBytes(const std::string& path, const QByteArray& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.constData(), bytes.size());
}

// A file under /proc can vanish with its process between open and read; the
// stream's read then fails, and libstdc++ throws from it. Such a file reads as
// what was read of it.
inline std::string readAll(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return out;
}

inline bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) || readAll(a) == readAll(b);
}

// File names that break whatever quotes, splits, expands or parses them on
// the way: shells, GVariant text, URIs, JavaScript, option parsers, sway.
inline const std::vector<std::string>& hostileNames()
{
    static const std::vector<std::string> names = {
        "plain.bmp",
        "with  two spaces.bmp",
        "it's.bmp",
        "say \"cheese\".bmp",
        "$(touch canary).bmp",
        "`touch canary`.bmp",
        "semi;colon && more.bmp",
        "hash#fragment?query.bmp",
        "percent%20%zz.bmp",
        "-leading-dash.bmp",
        "--set=oops.bmp",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe5\xa3\x81\xe7\xb4\x99.bmp",  // 日本語の壁紙
        "back\\slash\\u0041.bmp",
        "line\nbreak.bmp",
        "tab\there.bmp",
        "glob*?[ab].bmp",
        "$HOME ~user.bmp",
        "brace{a,b},comma.bmp",
        "js line \xe2\x80\xa8 separator.bmp",  // U+2028 ends a line in older JavaScript
        "x\");alert(1);(\"'.bmp",
    };
    return names;
}

// A folder of small shell scripts put first on PATH in place of the real
// tools, for as long as it lives.
class StandIns {
public:
    StandIns() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        fs::create_directories(bin());
        ::setenv("PATH", (bin() + ":" + oldPath_).c_str(), 1);
    }
    ~StandIns() { ::setenv("PATH", oldPath_.c_str(), 1); }

    std::string bin() const { return dir_ / "bin"; }
    std::string record(const std::string& tool) const { return dir_ / ("argv." + tool); }

    // A tool that notes its arguments (NUL after each) and exits with `code`.
    void recorder(const std::string& tool, int code = 0, const std::string& stdoutText = {}) const
    {
        script(tool, "printf '%s\\0' \"$@\" > '" + record(tool) + "'\nprintf '%s' '" + stdoutText + "'\nexit " +
                         std::to_string(code) + "\n");
    }

    void script(const std::string& tool, const std::string& body) const
    {
        const std::string p = bin() + "/" + tool;
        std::ofstream(p, std::ios::trunc) << "#!/bin/sh\n" << body;
        ::chmod(p.c_str(), 0755);
    }

    std::vector<std::string> argv(const std::string& tool) const { return splitNul(readAll(record(tool))); }

    static std::vector<std::string> splitNul(const std::string& s)
    {
        std::vector<std::string> out;
        std::string cur;
        for (char c : s) {
            if (c == '\0') {
                out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        return out;
    }

    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string oldPath_;
};

// The string in GVariant text as gsettings and xfconf-query print it.
inline std::optional<std::string> parseGVariantString(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') || text.back() != text.front())
        return std::nullopt;
    QString out;
    const QString in = QString::fromUtf8(text.substr(1, text.size() - 2));
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size())
            return std::nullopt;
        const QChar e = in[i];
        if (e == 'n') out += '\n';
        else if (e == 't') out += '\t';
        else if (e == 'r') out += '\r';
        else if (e == 'u' || e == 'U') {
            const int n = e == 'u' ? 4 : 8;
            bool ok = false;
            const uint cp = in.mid(i + 1, n).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
            i += n;
        } else {
            out += e;
        }
    }
    return out.toStdString();
}

// Waits for `done` until `limit` passes; the last answer.
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Writes a picture of `colour` to `picture`, gives it to `desktop`, and waits
// until `shows(colour)`; a failure says what `seen()` finds instead.
template <class Shows, class Seen>
testing::AssertionResult setAndSee(DesktopBackend& desktop, const std::string& picture, QRgb colour, Shows shows,
                                   Seen seen, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    writeBytes(picture, smallBmp(colour));
    if (!desktop.setWallpaper(picture))
        return testing::AssertionFailure() << "the back end refused colour " << std::hex << colour << "\n" << seen();
    if (!eventually([&] { return shows(colour); }, limit))
        return testing::AssertionFailure() << "colour " << std::hex << colour << ", " << seen();
    return testing::AssertionSuccess();
}

// Whether any live (not zombie) process is left in process group `pgid`.
inline bool groupAlive(pid_t pgid)
{
    for (const ProcStat& p : allProcStats())
        if (p.pgrp == pgid && p.state != 'Z')
            return true;
    return false;
}

// A stand-in desktop service (fake_dbus_service) owning `name` on the
// private session bus for as long as it lives.
class FakeService {
public:
    // `mode`: "record" (the default), "refuse" or "hang"; record and refuse
    // can be switched for each call with setMode().
    explicit FakeService(const std::string& name, const std::string& mode = "record") : name_(name)
    {
        setMode(mode);
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(TAPISTO_FAKE_DBUS_SERVICE, TAPISTO_FAKE_DBUS_SERVICE, name.c_str(), record().c_str(),
                    (dir_ / "mode").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        up_ = pid_ > 0 && eventually([&] { return owner() == pid_; });
    }
    ~FakeService()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            eventually([&] { return !registered(); });
        }
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    bool up() const { return up_; }
    void setMode(const std::string& mode) const { std::ofstream(dir_ / "mode", std::ios::trunc) << mode; }
    std::string record() const { return dir_ / "record"; }
    // What the last call handed it; empty when none came.
    std::string recorded() const { return readAll(record()); }
    void forget() const { fs::remove(record()); }

private:
    bool registered() const
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.isConnected() && bus.interface()->isServiceRegistered(QString::fromStdString(name_)).value();
    }
    // The process that owns the name, 0 when none does.
    pid_t owner() const
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !registered())
            return 0;
        return static_cast<pid_t>(bus.interface()->servicePid(QString::fromStdString(name_)).value());
    }

    std::string name_;
    TempDir dir_;
    pid_t pid_ = -1;
    bool up_ = false;
};

// A stand-in for sway's IPC socket: answers each RUN_COMMAND with `reply`
// and notes the command, or, silent, accepts and never answers.
class FakeSwaySocket {
public:
    explicit FakeSwaySocket(std::string path, std::string reply = R"([{"success":true}])", bool silent = false)
        : path_(std::move(path)), reply_(std::move(reply)), silent_(silent)
    {
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 8) != 0)
            return;
        if (!silent_)
            server_ = std::thread([this] { serve(); });
    }
    ~FakeSwaySocket()
    {
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        if (server_.joinable())
            server_.join();
        ::unlink(path_.c_str());
    }
    FakeSwaySocket(const FakeSwaySocket&) = delete;
    FakeSwaySocket& operator=(const FakeSwaySocket&) = delete;

    std::vector<std::string> commands() const
    {
        const std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    void serve()
    {
        for (;;) {
            const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                return;
            char header[14];
            std::uint32_t fields[2] = {0, 0};
            if (readFull(c, header, sizeof header)) {
                std::memcpy(fields, header + 6, sizeof fields);
                std::string body(fields[0], '\0');
                if (std::string(header, 6) == "i3-ipc" && readFull(c, body.data(), body.size())) {
                    {
                        const std::lock_guard lock(mutex_);
                        commands_.push_back(body);
                    }
                    std::string out(header, 6);
                    const std::uint32_t replyFields[2] = {static_cast<std::uint32_t>(reply_.size()), fields[1]};
                    out.append(reinterpret_cast<const char*>(replyFields), sizeof replyFields);
                    out += reply_;
                    (void)!::write(c, out.data(), out.size());
                }
            }
            ::close(c);
        }
    }
    static bool readFull(int fd, char* into, std::size_t n)
    {
        for (std::size_t got = 0; got < n;) {
            const ssize_t r = ::read(fd, into + got, n - got);
            if (r <= 0)
                return false;
            got += std::size_t(r);
        }
        return true;
    }

    std::string path_, reply_;
    bool silent_;
    int listen_ = -1;
    std::thread server_;
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
};

// Files of the user's that a state folder of the program's may be made to
// point at (a symbolic link) or hold: a note, a photo in a folder, and a
// folder shaped like one the program makes (six letters, one file).
class UsersFiles {
public:
    explicit UsersFiles(std::string dir) : dir_(std::move(dir))
    {
        fs::create_directories(dir_ + "/sub");
        fs::create_directories(dir_ + "/abc123");
        for (const std::string& f : files())
            std::ofstream(dir_ + "/" + f) << "the user's " << f;
    }
    static std::vector<std::string> files() { return {"notes.txt", "sub/photo.jpg", "abc123/photo.jpg"}; }
    // Every file still there with what it held, and nothing added.
    ::testing::AssertionResult intact() const
    {
        for (const std::string& f : files()) {
            if (readAll(dir_ + "/" + f) != "the user's " + f)
                return ::testing::AssertionFailure() << dir_ << "/" << f << " is gone or changed";
        }
        std::error_code ec;
        const auto count = std::distance(fs::directory_iterator(dir_, ec), fs::directory_iterator());
        if (ec || count != 3)
            return ::testing::AssertionFailure() << dir_ << " holds " << count << " entries, not 3";
        return ::testing::AssertionSuccess();
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

inline std::string uriOf(const std::string& absolutePath)
{
    return QUrl::fromLocalFile(QString::fromStdString(absolutePath)).toEncoded().toStdString();
}

inline std::string localFileOf(const std::string& uri)
{
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(uri), QUrl::StrictMode);
    return url.isValid() && url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
}

}  // namespace tapisto::test
