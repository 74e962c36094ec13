// SPDX-License-Identifier: MIT
#pragma once

// Running a command-line tool to its end, for the tests and benchmarks that
// look at a desktop through its own tools (gsettings, xfconf-query, swaymsg,
// grim). The program itself runs no tool to completion.

#include <chrono>
#include <string>
#include <vector>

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

}  // namespace tapisto
