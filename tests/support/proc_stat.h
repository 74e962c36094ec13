// SPDX-License-Identifier: MIT
// A process's line of /proc/<pid>/stat, read the one way every test reads it:
// the fields after the name's closing parenthesis (a name may hold blanks and
// parentheses of its own).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tapisto::test {

struct ProcStat {
    pid_t pid = 0;
    char state = 0;  // 'Z' for a zombie
    pid_t ppid = 0;
    pid_t pgrp = 0;
    long long cpuTicks = 0;  // user and system time, in clock ticks
};

// Nothing once the process is gone.
inline std::optional<ProcStat> readProcStat(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
    const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    ProcStat s;
    s.pid = pid;
    long ppid = 0, pgrp = 0;
    unsigned long long utime = 0, stime = 0;
    // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &s.state,
                    &ppid, &pgrp, &utime, &stime) != 5)
        return std::nullopt;
    s.ppid = static_cast<pid_t>(ppid);
    s.pgrp = static_cast<pid_t>(pgrp);
    s.cpuTicks = static_cast<long long>(utime + stime);
    return s;
}

// Every process there is now.
inline std::vector<ProcStat> allProcStats()
{
    std::vector<ProcStat> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (const auto s = readProcStat(static_cast<pid_t>(std::stol(name))))
            out.push_back(*s);
    }
    return out;
}

}  // namespace tapisto::test
