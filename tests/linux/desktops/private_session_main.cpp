// SPDX-License-Identifier: MIT
// Runs the desktop tests inside a D-Bus session of their own, with HOME and
// the XDG directories in a temporary folder, so that gsettings (dconf) and
// xfconf-query write there and never reach the user's desktop or settings.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Waits for every process left to us, ending those still there after a while.
void reapAdopted()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const pid_t w = ::waitpid(-1, nullptr, WNOHANG);
        if (w < 0 && errno == ECHILD)
            return;
        if (w > 0)
            continue;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        ::usleep(10000);
    }
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = tapisto::test::readAll(e.path() / "stat");
        const auto close = stat.rfind(')');
        char state = 0;
        long ppid = 0;
        if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
            ppid == ::getpid())
            ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
}

std::optional<int> rerunInPrivateSession(int argc, char** argv)
{
    if (!tapisto::test::onPath("dbus-run-session"))
        return std::nullopt;
    std::string root = (fs::temp_directory_path() / "tapisto-session-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        return std::nullopt;
    ::chmod(root.c_str(), 0755);
    for (const char* d : {"home", "config", "data", "cache", "runtime"})
        fs::create_directories(root + "/" + d);
    ::chmod((root + "/runtime").c_str(), 0700);
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    // The bus daemon and the services it started outlive dbus-run-session by
    // a moment; adopted here, they are waited for rather than left as zombies.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "dconf", 1);
        ::setenv("TAPISTO_PRIVATE_SESSION", root.c_str(), 1);
        for (const char* v : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK",
                              "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE"})
            ::unsetenv(v);
        std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"),
                                const_cast<char*>(self.c_str())};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reapAdopted();
    std::error_code ec;
    fs::remove_all(root, ec);
    if (pid < 0 || !WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!tapisto::test::inPrivateSession()) {
        if (const auto rc = rerunInPrivateSession(argc, argv))
            return *rc;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
