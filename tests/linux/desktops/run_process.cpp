// SPDX-License-Identifier: MIT
#include "tests/linux/desktops/run_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tapisto {

namespace {

using Clock = std::chrono::steady_clock;

// How long a killed child may take to go: one stuck in the kernel (a dead
// network mount) goes only when it leaves it, and is not waited for longer.
constexpr std::chrono::milliseconds kReapBound{500};

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

std::vector<char*> argvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> p;
    p.reserve(argv.size() + 1);
    for (const auto& a : argv)
        p.push_back(const_cast<char*>(a.c_str()));
    p.push_back(nullptr);
    return p;
}

// Signals the child starts with: default dispositions and nothing blocked,
// whatever this process has set up for itself.
void resetSignals(posix_spawnattr_t& attr, short& flags)
{
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    flags |= POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#else
    (void)pid;
#endif
    return -1;
}

// Reads what is there now; false at end of file or on an error.
bool drain(int fd, std::string& into)
{
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            const std::size_t room = into.size() < outputLimit ? outputLimit - into.size() : 0;
            into.append(buf, std::min<std::size_t>(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

// Starts argv[0], looked up on PATH, with `actions` (which it destroys) and
// the spawn `flags`; a new process group when they ask for one. -1 when it
// could not start.
pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t& actions, short flags)
{
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (flags & POSIX_SPAWN_SETPGROUP)
        posix_spawnattr_setpgroup(&attr, 0);
    resetSignals(attr, flags);
    posix_spawnattr_setflags(&attr, flags);
    pid_t pid = -1;
    auto args = argvPointers(argv);
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

void recordStatus(int status, ProcessResult& r)
{
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exitCode = WEXITSTATUS(status);
    }
}

// Children that ended (or were killed) but could not be reaped in time: a
// process stuck in the kernel dies only when it leaves it. Reaped at the
// next run.
std::vector<pid_t>& leftovers()
{
    static std::vector<pid_t> pids;
    return pids;
}

void reapLeftovers()
{
    auto& pids = leftovers();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        return w == pid || (w < 0 && errno == ECHILD);
    });
}

// Waits at most `bound` for child `pid` to end and reaps it; one that does
// not end in time is left to reapLeftovers().
bool reapWithin(pid_t pid, int pidFd, std::chrono::milliseconds bound, int* status)
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const pid_t w = ::waitpid(pid, status, WNOHANG);
        if (w == pid || (w < 0 && errno == ECHILD))
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        if (pidFd >= 0) {
            pollfd fd{pidFd, POLLIN, 0};
            // Readable once it has ended; a tracer may still hold the status
            // back, so the look at waitpid above decides.
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 20)));
        } else {
            ::usleep(static_cast<useconds_t>(std::min<long long>(left, 10)) * 1000);
        }
    }
    leftovers().push_back(pid);
    return false;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    ProcessResult r;
    if (argv.empty() || argv[0].empty())
        return r;
    const auto deadline = Clock::now() + timeout;
    reapLeftovers();

    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return r;
    Fd outRead(outPipe[0]), outWrite(outPipe[1]);
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return r;
    Fd errRead(errPipe[0]), errWrite(errPipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.fd, 2);

    // Its own group, so a kill reaches what it started.
    const pid_t pid = spawn(argv, actions, POSIX_SPAWN_SETPGROUP);
    outWrite.reset();
    errWrite.reset();
    if (pid < 0)
        return r;
    r.started = true;

    ::fcntl(outRead.fd, F_SETFL, O_NONBLOCK);
    ::fcntl(errRead.fd, F_SETFL, O_NONBLOCK);
    Fd pidFd(openPidFd(pid));

    bool reaped = false;
    int status = 0;
    for (;;) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            reaped = true;
            break;
        }
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        // Without a pidfd the child's end only shows on the next look.
        if (pidFd.fd < 0)
            wait = std::min<long long>(wait, 10);

        pollfd fds[3];
        nfds_t n = 0;
        if (outRead.fd >= 0)
            fds[n++] = {outRead.fd, POLLIN, 0};
        if (errRead.fd >= 0)
            fds[n++] = {errRead.fd, POLLIN, 0};
        if (pidFd.fd >= 0)
            fds[n++] = {pidFd.fd, POLLIN, 0};
        if (n == 0) {
            ::usleep(10000);
            continue;
        }
        const int p = ::poll(fds, n, static_cast<int>(wait));
        if (p < 0 && errno != EINTR)
            break;
        if (outRead.fd >= 0 && !drain(outRead.fd, r.out))
            outRead.reset();
        if (errRead.fd >= 0 && !drain(errRead.fd, r.err))
            errRead.reset();
    }

    if (!reaped) {
        r.timedOut = true;
        // Not reaped yet, so neither the pid nor the group id can have been
        // reused.
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        reapWithin(pid, pidFd.fd, kReapBound, &status);
        return r;
    }
    // It has ended: what it wrote is in the pipes already. Whatever it left
    // behind holding them open is not waited for.
    if (outRead.fd >= 0)
        drain(outRead.fd, r.out);
    if (errRead.fd >= 0)
        drain(errRead.fd, r.err);
    recordStatus(status, r);
    return r;
}

}  // namespace tapisto
