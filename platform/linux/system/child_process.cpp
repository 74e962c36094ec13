// SPDX-License-Identifier: MIT
#include "platform/linux/system/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts child processes through posix_spawnp and collects their exit status without waiting past
// a given bound. A pid from spawn() goes to reapWithin(), optionally with a descriptor from
// openPidFd() so that the wait wakes when the child ends. Pids that miss the bound, or are handed
// to leaveForLater(), gather in one process-wide list, which shrinks only when reapLeftovers() is
// called.
extern char** environ;

namespace tapisto::child {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow the strings of `argv`, which must outlive their use; the closing null marks
// the end for posix_spawnp.
std::vector<char*> argvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> p;
    p.reserve(argv.size() + 1);
    for (const auto& a : argv)
        p.push_back(const_cast<char*>(a.c_str()));
    p.push_back(nullptr);
    return p;
}

// Children that ended (or were killed) but could not be reaped in time: a
// process stuck in the kernel dies only when it leaves it.
std::vector<pid_t>& leftovers()
{
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

void Fd::reset()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t& actions, short flags)
{
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (flags & POSIX_SPAWN_SETPGROUP)
        posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    flags |= POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    posix_spawnattr_setflags(&attr, flags);
    // Last, after the actions that move descriptors onto 0 to 2.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    auto args = argvPointers(argv);
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

pid_t spawnQuiet(const std::vector<std::string>& argv, short flags)
{
    if (argv.empty() || argv[0].empty())
        return -1;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    return spawn(argv, actions, flags);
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

namespace {

// Waits at most `bound` for child `pid` to end and reaps it.
bool reapBy(pid_t pid, int pidFd, std::chrono::milliseconds bound, int* status)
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
    return false;
}

}  // namespace

bool reapWithin(pid_t pid, int pidFd, std::chrono::milliseconds bound, int* status)
{
    if (reapBy(pid, pidFd, bound, status))
        return true;
    leftovers().push_back(pid);
    return false;
}

bool runBounded(const std::vector<std::string>& argv, std::chrono::milliseconds budget)
{
    if (argv.empty() || argv[0].empty())
        return false;
    // The reap after a kill has its share of the budget, so the whole call
    // keeps to it even when the child is slow to go.
    const auto reapShare = std::min(kReapBound, budget / 4);
    const auto deadline = Clock::now() + budget - reapShare;
    reapLeftovers();
    // Its own group, so that the kill reaches what it started.
    const pid_t pid = spawnQuiet(argv, POSIX_SPAWN_SETPGROUP);
    if (pid < 0)
        return false;
    Fd pidFd(openPidFd(pid));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    int status = -1;  // no exit status where another reaped it
    if (reapBy(pid, pidFd.fd, std::max(left, std::chrono::milliseconds(0)), &status))
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Not reaped, so neither the pid nor the group's id can have been reused.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    reapWithin(pid, pidFd.fd, reapShare, &status);
    return false;
}

void leaveForLater(pid_t pid)
{
    leftovers().push_back(pid);
}

void reapLeftovers()
{
    auto& pids = leftovers();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        // Still running gives 0, which keeps the pid for the next call.
        return w == pid || (w < 0 && errno == ECHILD);
    });
}

}  // namespace tapisto::child
