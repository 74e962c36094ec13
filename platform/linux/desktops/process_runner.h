// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tapisto {

// What a finished (or stopped) program left behind.
struct ProcessResult {
    bool started = false;   // the program was found and began
    bool timedOut = false;  // it overran its time and was killed
    bool exited = false;    // it ended by itself (not by a signal)
    int exitCode = -1;      // when `exited`
    std::string out;        // what it wrote, each capped at outputLimit
    std::string err;

    bool succeeded() const { return started && !timedOut && exited && exitCode == 0; }
};

// Runs argv[0] (looked up on PATH) with exactly these arguments, no shell in
// between, stdin from /dev/null. Gives up after `timeout`: the program and
// anything it started in its process group are killed, so a hung tool never
// holds us longer than that.
ProcessResult runProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

inline constexpr std::size_t outputLimit = 1 << 20;

// A program left running on its own, in its own session with its standard
// streams on /dev/null, so it outlives us when we end first.
struct ProcessIdentity {
    pid_t pid = -1;
    unsigned long long startTime = 0;  // from /proc: tells a reused pid apart

    bool valid() const { return pid > 0; }
};

// Starts argv[0] (looked up on PATH) detached; an invalid identity when it
// could not start.
ProcessIdentity startDetached(const std::vector<std::string>& argv);

// Whether the very process `id` names is still alive (a child of ours that
// ended is reaped here).
bool isRunning(const ProcessIdentity& id);

// Ends `id`: SIGTERM, then SIGKILL once `grace` has passed. Returns once it is
// gone, or a short bounded while after the kill; never signals a process that
// only reuses its pid (the signal goes through a pidfd held on the process
// that was checked).
void endProcess(const ProcessIdentity& id, std::chrono::milliseconds grace);

// Reaps `id`, a child started by startDetached(), as soon as it ends: from
// the event loop when this thread runs the application's, else at the
// runner's next use.
void reapWhenEnded(const ProcessIdentity& id);

// The start time /proc gives for `pid`, 0 when there is no such process.
unsigned long long processStartTime(pid_t pid);

}  // namespace tapisto
