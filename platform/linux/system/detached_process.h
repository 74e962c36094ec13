// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tapisto {

// A program left running on its own, as the wallpaper client swaybg is: in
// its own session, its standard streams on /dev/null and none of our signal
// set-up inherited, so it outlives us when we end first. What we keep of it
// tells it apart from a later process that reuses its pid.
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
// the event loop when this thread runs the application's, else at the next
// call of endProcess() or reapWhenEnded().
void reapWhenEnded(const ProcessIdentity& id);

// The start time /proc gives for `pid`, 0 when there is no such process.
unsigned long long processStartTime(pid_t pid);

// What /proc/<pid>/stat says of a process: its state letter (0 where there
// is no such process), the processor time it has used, in clock ticks, and
// when it started (0 where /proc does not say).
struct ProcessStat {
    char state = 0;
    unsigned long long cpuTicks = 0;
    unsigned long long startTime = 0;
};
ProcessStat readProcessStat(pid_t pid);

}  // namespace tapisto
