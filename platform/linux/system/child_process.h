// SPDX-License-Identifier: MIT
#pragma once

// Starting a child and reaping it within a bound: the one way the program
// starts one (a tool run to its end, the detached swaybg), which the tests'
// tool runner shares.

#include <chrono>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>

namespace tapisto::child {

// How long a killed child may take to go: one stuck in the kernel (a dead
// network mount) goes only when it leaves it, and is not waited for longer.
inline constexpr std::chrono::milliseconds kReapBound{500};

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset();
};

// Starts argv[0], looked up on PATH, with `actions` (which it destroys) and
// the spawn `flags`, in a new process group when they ask for one; the child
// starts with default signal dispositions and nothing blocked, whatever this
// process has set up for itself, and with no descriptor above 2 but those
// the actions give it: what the program inherited from its launcher (a FIFO
// on 7) must not stay open in a child that outlives it. -1 when it could not
// start.
pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t& actions, short flags);

// spawn() with the child's standard streams on /dev/null: it neither reads
// our input nor writes into our log. -1 when it could not start.
pid_t spawnQuiet(const std::vector<std::string>& argv, short flags);

// A pidfd on `pid` (close-on-exec), or -1 where the kernel has none.
int openPidFd(pid_t pid);

// Waits at most `bound` for child `pid` to end and reaps it; one that does
// not end in time is kept for reapLeftovers().
bool reapWithin(pid_t pid, int pidFd, std::chrono::milliseconds bound, int* status);

// Runs argv[0] (from PATH) in a process group of its own, its standard
// streams on /dev/null, and returns within `budget`: past its time the group
// is killed, and the child is reaped within what is left (at most
// kReapBound, else kept for reapLeftovers()). Whether it ended by itself
// with status 0.
bool runBounded(const std::vector<std::string>& argv, std::chrono::milliseconds budget);

// Keeps `pid` to be reaped later, by reapLeftovers().
void leaveForLater(pid_t pid);

// Reaps the children kept before that have ended since.
void reapLeftovers();

}  // namespace tapisto::child
