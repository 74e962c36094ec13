// SPDX-License-Identifier: MIT
#include "platform/linux/system/single_instance.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tapisto {
namespace {

// How long a later start waits to be heard, connection and message.
constexpr int kSendTimeoutMs = 500;
// Connections heard at once, and how long each may take to say its piece: a
// later start says it at once, so whatever else connects cannot hold the
// descriptors that the settings' save needs.
constexpr int kMaxRequests = 8;
constexpr int kRequestTimeoutMs = 1000;
// Connections heard as they are accepted before the event loop runs again.
constexpr int kMaxHeardAtOnce = 32;
const QByteArray kRaise = "raise\n";
// Raises are X requests for us and the server: a flood of later starts costs
// at most one in this time.
constexpr int kRaiseIntervalMs = 100;
constexpr qsizetype kMaxTokenSize = 200;

// A socket's address. A path longer than a socket's name may be (a deep
// $XDG_RUNTIME_DIR) is reached through a descriptor of its folder,
// /proc/self/fd/N/NAME, which fits and keeps the folder's protection.
class SocketAddress {
public:
    explicit SocketAddress(const QByteArray& path)
    {
        address_.sun_family = AF_UNIX;
        QByteArray name = path;
        if (size_t(path.size()) >= sizeof address_.sun_path) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash <= 0)
                return;
            folderFd_ = ::open(path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd_ < 0)
                return;
            name = "/proc/self/fd/" + QByteArray::number(folderFd_) + path.mid(slash);
        }
        if (name.isEmpty() || size_t(name.size()) >= sizeof address_.sun_path)
            return;
        std::memcpy(address_.sun_path, name.constData(), size_t(name.size()));
        valid_ = true;
    }
    ~SocketAddress()
    {
        if (folderFd_ >= 0)
            ::close(folderFd_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool valid() const { return valid_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return sizeof address_; }

private:
    sockaddr_un address_{};
    int folderFd_ = -1;
    bool valid_ = false;
};

// An activation token is opaque text from the compositor; anything but
// plain printable characters is not one.
bool plainToken(const QByteArray& token)
{
    if (token.isEmpty() || token.size() > kMaxTokenSize)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

// "raise", with the activation token this start was given (Wayland's
// xdg-activation: the launcher's permission to take the focus), so that the
// first can use it to come to the front.
QByteArray raiseMessage()
{
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    return plainToken(token) ? "raise " + token + "\n" : kRaise;
}

// Tells the first start to come to the front. Failures are quiet: a first
// start that does not listen yet is still starting, and in front anyway.
// A first that is stopped, or a program that keeps its queue full, must not
// hold this start: the connection is made without blocking and given up
// after kSendTimeoutMs, and the start ends as it would have.
void tellTheFirst(const QByteArray& socketPath)
{
    const SocketAddress address(socketPath);
    if (!address.valid())
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    const auto msLeft = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return int(std::max<long long>(left.count(), 0));
    };
    // A local socket whose queue is full refuses at once (EAGAIN) rather than
    // saying when it has room: ask again until the deadline.
    int connected;
    while ((connected = ::connect(fd, address.get(), address.size())) != 0
           && (errno == EINTR || errno == EAGAIN) && msLeft() > 0) {
        if (errno == EAGAIN)
            ::usleep(useconds_t(std::min(10, msLeft())) * 1000);
    }
    if (connected != 0 && errno == EINPROGRESS) {
        pollfd writable{fd, POLLOUT, 0};
        int soError = 0;
        socklen_t length = sizeof soError;
        if (::poll(&writable, 1, msLeft()) == 1
            && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0)
            connected = 0;
    }
    if (connected == 0) {
        const QByteArray message = raiseMessage();
        ssize_t sent;
        while ((sent = ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL)) < 0
               && (errno == EINTR || errno == EAGAIN) && msLeft() > 0) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, msLeft());
        }
    }
    ::close(fd);
}

// A folder the user's own: a real folder, not a link, owned by this user,
// which only the user can enter. Made with mode 0700 when missing.
bool ownPrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

// Where the first start and the later ones meet, per user: the runtime
// folder, which Qt takes only when it is the user's own with mode 0700.
// Without one, Qt's stand-in in the temporary folder has a name anyone can
// make first, and another user's would keep a later start from finding the
// first; a folder in the user's cache takes its place.
QString meetingFolder()
{
    const QString runtimeVariable = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeVariable.isEmpty()) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QDir::cleanPath(runtime) == QDir::cleanPath(runtimeVariable))
            return runtime;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    const QString folder = QDir(cache).filePath(QStringLiteral("tapisto"));
    return ownPrivateFolder(folder) ? folder : QString();
}

// Reads what a later start has sent on `fd`: true once it is done, having
// said its line (passed to `onRaise`), closed, or failed.
bool hear(int fd, QByteArray& received, const std::function<void(const QString&)>& onRaise)
{
    char buffer[64];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    if (n > 0 && received.size() < 256) {
        received.append(buffer, n);
        // One line: "raise", or "raise TOKEN".
        const qsizetype end = received.indexOf('\n');
        if (end < 0)
            return false;
        const QByteArray line = received.left(end);
        if (line == kRaise.trimmed())
            onRaise({});
        else if (line.startsWith("raise "))
            onRaise(plainToken(line.mid(6)) ? QString::fromLatin1(line.mid(6)) : QString());
    }
    return true;
}

// One later start's connection, read until it has said its piece or gone.
class Request : public QObject {
public:
    Request(int fd, QByteArray received, SingleInstance* instance, std::function<void(const QString&)> onRaise)
        : QObject(instance), fd_(fd), notifier_(fd, QSocketNotifier::Read, this), onRaise_(std::move(onRaise)),
          received_(std::move(received))
    {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] {
            if (!hear(fd_, received_, onRaise_))
                return;
            notifier_.setEnabled(false);
            deleteLater();
        });
        QTimer::singleShot(kRequestTimeoutMs, this, [this] {
            notifier_.setEnabled(false);
            deleteLater();
        });
    }
    ~Request() override
    {
        notifier_.setEnabled(false);
        ::close(fd_);
    }

private:
    int fd_;
    QSocketNotifier notifier_;
    std::function<void(const QString&)> onRaise_;
    QByteArray received_;
};

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    mergedRaise_.setSingleShot(true);
    connect(&mergedRaise_, &QTimer::timeout, this, [this] { raiseNow(); });
}

SingleInstance::~SingleInstance()
{
    delete std::exchange(accepting_, nullptr);
    if (serverFd_ >= 0)
        ::close(serverFd_);
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::displayKey()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        // ":1", ":1.0" and "unix:1" are one display; the screen is not part of it.
        display = qEnvironmentVariable("DISPLAY");
        const qsizetype colon = display.lastIndexOf(':');
        if (colon < 0)
            return {};
        QString host = display.left(colon);
        if (host == QLatin1String("unix") || host == QLatin1String("localhost"))
            host.clear();
        QString number = display.mid(colon + 1);
        number = number.left(number.indexOf('.') < 0 ? number.size() : number.indexOf('.'));
        display = QStringLiteral("x11-") + (host.isEmpty() ? QString() : host + '-') + number;
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        display = QStringLiteral("wayland-") + qEnvironmentVariable("WAYLAND_DISPLAY", "wayland-0");
    } else {
        return {};
    }
    // A file name of plain characters only.
    for (QChar& c : display) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.'
                           || u == '_' || u == '-';
        if (!plain)
            c = QLatin1Char('_');
    }
    return display;
}

bool SingleInstance::claim()
{
    const QString key = displayKey();
    if (key.isEmpty())
        return true;
    const QString folder = meetingFolder();
    if (folder.isEmpty())
        return true;  // nowhere of the user's own to meet: run rather than refuse to start
    const QByteArray base = QFile::encodeName(QDir(folder).filePath(QStringLiteral("tapisto-") + key));
    const QByteArray socketPath = base + ".socket";

    lockFd_ = ::open((base + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0)
        return true;  // the folder cannot take the lock: run alone
    int locked;
    do
        locked = ::flock(lockFd_, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        if (!taken)
            return true;  // a file system without locks: run alone
        tellTheFirst(socketPath);
        return false;
    }
    listen(socketPath);
    return true;
}

void SingleInstance::listen(const QByteArray& socketPath)
{
    const SocketAddress address(socketPath);
    if (!address.valid())
        return;
    serverFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (serverFd_ < 0)
        return;
    // We hold the lock, so a socket already there is a dead first's.
    ::unlink(socketPath.constData());
    if (::bind(serverFd_, address.get(), address.size()) != 0
        || ::listen(serverFd_, 8) != 0) {
        ::close(serverFd_);
        serverFd_ = -1;
        return;
    }
    ::chmod(socketPath.constData(), 0600);
    accepting_ = new QSocketNotifier(serverFd_, QSocketNotifier::Read);
    connect(accepting_, &QSocketNotifier::activated, this, [this] { acceptAll(); });
}

void SingleInstance::acceptAll()
{
    const auto raise = [this](const QString& token) { requestRaise(token); };
    // A later start has most often said its line by the time it is accepted:
    // heard then, it costs no notifier, timer or object.
    for (int heardAtOnce = 0; requests_ < kMaxRequests && heardAtOnce < kMaxHeardAtOnce;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                // The connection waits; asking again at once would spin.
                accepting_->setEnabled(false);
                waitingForDescriptors_ = true;
                QTimer::singleShot(1000, this, [this] {
                    waitingForDescriptors_ = false;
                    accepting_->setEnabled(true);
                });
            }
            return;
        }
        QByteArray received;
        if (hear(fd, received, raise)) {
            ::close(fd);
            ++heardAtOnce;
            continue;
        }
        auto* request = new Request(fd, std::move(received), this, raise);
        ++requests_;
        connect(request, &QObject::destroyed, this, [this] {
            --requests_;
            if (accepting_ && !waitingForDescriptors_)
                accepting_->setEnabled(true);
        });
    }
    // The rest wait in the socket's queue until one of these is done.
    if (requests_ >= kMaxRequests)
        accepting_->setEnabled(false);
}

void SingleInstance::requestRaise(const QString& activationToken)
{
    // A later token is the fresher leave to take the focus; a request
    // without one does not drop one given before.
    if (!activationToken.isEmpty())
        pendingToken_ = activationToken;
    if (mergedRaise_.isActive())
        return;
    const qint64 since = sinceRaise_.isValid() ? sinceRaise_.elapsed() : kRaiseIntervalMs;
    if (since >= kRaiseIntervalMs)
        raiseNow();
    else
        mergedRaise_.start(int(kRaiseIntervalMs - since));
}

void SingleInstance::raiseNow()
{
    sinceRaise_.start();
    emit raiseRequested(std::exchange(pendingToken_, QString()));
}

}  // namespace tapisto
