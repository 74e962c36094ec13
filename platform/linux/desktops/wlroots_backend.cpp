// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/backend_support.h"
#include "platform/linux/desktops/fresh_names.h"
#include "platform/linux/system/detached_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tapisto::backends {

namespace {

namespace fs = std::filesystem;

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
            const ProcessStat stat = readProcessStat(p.pid);
            const bool sleeping = stat.state == 'S';
            const auto ticks = stat.cpuTicks;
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

std::unique_ptr<DesktopBackend> makeWlrootsBackend(DesktopBackendOptions options)
{
    return std::make_unique<WlrootsBackend>(std::move(options));
}

}  // namespace tapisto::backends
