// SPDX-License-Identifier: MIT
#include "tests/linux/desktops/run_process.h"

#include "platform/linux/system/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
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
using child::spawn;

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

void recordStatus(int status, ProcessResult& r)
{
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exitCode = WEXITSTATUS(status);
    }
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
