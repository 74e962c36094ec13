// SPDX-License-Identifier: MIT
#include "platform/linux/system/detached_process.h"

#include "platform/linux/system/child_process.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tapisto {

namespace {

using Clock = std::chrono::steady_clock;
using child::Fd;
using child::kReapBound;
using child::openPidFd;
using child::reapLeftovers;
using child::reapWithin;

int sendSignal(int pidFd, int sig)
{
#ifdef SYS_pidfd_send_signal
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidFd, sig, nullptr, 0));
#else
    (void)pidFd;
    (void)sig;
    errno = ENOSYS;
    return -1;
#endif
}

// Whether the process with `id`'s pid is `id` itself, alive: not ended,
// not even ended and waiting for its parent to reap it.
bool sameAndAlive(const ProcessIdentity& id)
{
    const ProcessStat stat = readProcessStat(id.pid);
    return stat.startTime != 0 && stat.startTime == id.startTime && stat.state != 0 && stat.state != 'Z';
}

// A handle on the very process `id` names: once it is open and the process
// behind it proved to be `id`, signals through it reach that process or
// none, even if its pid is reused meanwhile.
class Handle {
public:
    explicit Handle(const ProcessIdentity& id) : id_(id)
    {
        if (!id.valid())
            return;
        fd_.fd = openPidFd(id.pid);
        // Checked after the handle is open: a pid reused before that shows
        // another start time, one reused after does not matter.
        alive_ = sameAndAlive(id);
    }
    bool alive() const { return alive_; }
    int fd() const { return fd_.fd; }

    // Sends `sig` when the process is still `id`.
    void signal(int sig)
    {
        if (!alive_)
            return;
        if (fd_.fd >= 0) {
            sendSignal(fd_.fd, sig);
            return;
        }
        // No pidfd (a kernel before 5.3): the look just before is all there is.
        if (sameAndAlive(id_))
            ::kill(id_.pid, sig);
    }

    // Whether it has ended, looking for at most `wait`.
    bool endedWithin(std::chrono::milliseconds wait)
    {
        const auto deadline = Clock::now() + wait;
        for (;;) {
            if (!isRunning(id_))
                return true;
            const auto now = Clock::now();
            if (now >= deadline)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            if (fd_.fd >= 0) {
                pollfd p{fd_.fd, POLLIN, 0};
                ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 20)));
            } else {
                ::usleep(static_cast<useconds_t>(std::min<long long>(left, 5)) * 1000);
            }
        }
    }

private:
    ProcessIdentity id_;
    Fd fd_;
    bool alive_ = false;
};

}  // namespace

unsigned long long processStartTime(pid_t pid) { return readProcessStat(pid).startTime; }

ProcessStat readProcessStat(pid_t pid)
{
    ProcessStat out;
    if (pid <= 0)
        return out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: count from its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return out;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    if (!(fields >> state) || state.empty())
        return out;
    out.state = state[0];
    // Fields after the name start at 3 (the state): user and system time
    // are 14 and 15, the start time 22.
    std::string field;
    for (int i = 4; i <= 22 && fields >> field; ++i) {
        try {
            if (i == 14 || i == 15)
                out.cpuTicks += std::stoull(field);
            else if (i == 22)
                out.startTime = std::stoull(field);
        } catch (...) {
            break;
        }
    }
    return out;
}

ProcessIdentity startDetached(const std::vector<std::string>& argv)
{
    ProcessIdentity id;
    if (argv.empty() || argv[0].empty())
        return id;
    // A session of its own: no terminal or group of ours reaches it.
    const pid_t pid = child::spawnQuiet(argv, POSIX_SPAWN_SETSID);
    if (pid < 0)
        return id;
    id.pid = pid;
    id.startTime = processStartTime(pid);
    return id;
}

bool isRunning(const ProcessIdentity& id)
{
    if (!id.valid())
        return false;
    int status = 0;
    // Ours and ended: reap it so it is not counted as alive (a zombie).
    const pid_t w = ::waitpid(id.pid, &status, WNOHANG);
    if (w == id.pid)
        return false;
    return sameAndAlive(id);
}

void endProcess(const ProcessIdentity& id, std::chrono::milliseconds grace)
{
    reapLeftovers();
    Handle process(id);
    if (!process.alive() || !isRunning(id))
        return;
    process.signal(SIGTERM);
    if (process.endedWithin(grace))
        return;
    process.signal(SIGKILL);
    // A child of ours is reaped now that SIGKILL cannot be ignored, within a
    // bound; another's is its parent's to reap.
    int status = 0;
    reapWithin(id.pid, process.fd(), kReapBound, &status);
}

void reapWhenEnded(const ProcessIdentity& id)
{
    reapLeftovers();
    if (!id.valid())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    const int fd = app && QThread::currentThread() == app->thread() ? openPidFd(id.pid) : -1;
    if (fd < 0) {
        child::leaveForLater(id.pid);
        return;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd, pid = id.pid] {
        int status = 0;
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == 0)
            return;  // ended, but a tracer holds its status back for now
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(fd);
    });
}

}  // namespace tapisto
