// SPDX-License-Identifier: MIT
// sway for real: a headless sway of the test's own (as "nobody" when the test
// runs as root, which sway refuses), its own swaybg and ours, and grim to see
// what the output shows.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QProcess>
#include <QSettings>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace tapisto {
namespace {

using namespace test;

// A live process found under /proc, with its command line already split at the NUL bytes the
// kernel puts between arguments.
struct ProcInfo {
    pid_t pid;
    std::vector<std::string> argv;
};

// Walks /proc rather than asking sway, so a test sees which processes really run in the group. The
// match on `comm` is exact, and a process counts only if its group id equals `pgid`.
std::vector<ProcInfo> processesInGroup(pid_t pgid, const std::string& comm)
{
    std::vector<ProcInfo> out;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        // Entries such as "self" or "meminfo" are no processes; dropping them here also keeps
        // std::stol below from throwing.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = readAll(e.path() / "stat");
        // The name stands in parentheses and may itself hold spaces or a ')', so its end is the
        // last ')' and the other fields are read from there. With "812 (swaybg) S 1 790 ..." the
        // name is "swaybg", and sscanf reads state S, parent 1 and group 790. Text without
        // parentheses is skipped.
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != comm)
            continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        // A zombie keeps its name and group until it is reaped, though it draws nothing any more,
        // so state Z is left out. The parent id is parsed only to get to the group id behind it.
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == pgid &&
            state != 'Z')
            out.push_back({static_cast<pid_t>(std::stol(name)), StandIns::splitNul(readAll(e.path() / "cmdline"))});
    }
    return out;
}

// Returns what follows the first "-i", or an empty string. Comparing i + 1 with the size keeps a
// trailing "-i" from reading past the end, and holds for an empty list too.
std::string imageArgument(const std::vector<std::string>& argv)
{
    for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
        if (argv[i] == "-i")
            return argv[i + 1];
    }
    return {};
}

class RealSway : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp and the test body does not run, but gtest still calls TearDown,
        // which therefore has to cope with a sway that was never started.
        for (const char* tool : {"sway", "swaymsg", "swaybg", "grim"}) {
            if (!onPath(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        uid_t uid = ::getuid();
        gid_t gid = ::getgid();
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("nobody");
            if (!pw)
                GTEST_SKIP() << "no user to run sway as";
            uid = pw->pw_uid;
            gid = pw->pw_gid;
        }
        uid_ = uid;
        gid_ = gid;
        runtime_ = dir_ / "sway-runtime";
        cwd_ = dir_ / "sway-cwd";
        fs::create_directories(runtime_);
        fs::create_directories(cwd_);
        // As root this hands the directories to "nobody", so that sway can create its sockets
        // there. Otherwise the ids are our own and the call changes nothing.
        ASSERT_EQ(::chown(runtime_.c_str(), uid, gid), 0);
        ASSERT_EQ(::chown(cwd_.c_str(), uid, gid), 0);
        ::chmod(runtime_.c_str(), 0700);
        // The temporary stream is closed at the end of this statement, so the configuration is
        // complete before the fork below.
        std::ofstream(dir_ / "sway.conf") << "output HEADLESS-1 resolution 320x240\nxwayland disable\n";

        // sway's swaybg processes are orphans by design; adopted here, they are
        // reaped at the end even where nothing else would.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // Empties the stdio buffers first, so the child gets no copy of output still waiting to be
        // written.
        std::fflush(nullptr);
        sway_ = ::fork();
        // The child must never return into gtest: each way out of this block is an exec or an
        // _exit.
        if (sway_ == 0) {
            ::setsid();  // a group of its own: its swaybg children end with it
            // The order matters: once setuid has given up root, the groups could no longer be
            // changed. The death signal is set after this because the kernel clears it when the
            // effective ids change.
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                _exit(126);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed midway leaves no compositor behind
            const int log = ::open((dir_ / "sway.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            if (::chdir(cwd_.c_str()) != 0)
                _exit(126);
            ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            ::setenv("HOME", cwd_.c_str(), 1);
            ::setenv("WLR_BACKENDS", "headless", 1);
            ::setenv("WLR_RENDERER", "pixman", 1);
            ::setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
            // Addresses inherited from the desktop running the tests are dropped, so that nothing
            // started by this sway finds that session by them.
            for (const char* v : {"SWAYSOCK", "WAYLAND_DISPLAY", "DISPLAY"})
                ::unsetenv(v);
            const std::string conf = dir_ / "sway.conf";
            ::execlp("sway", "sway", "-c", conf.c_str(), static_cast<char*>(nullptr));
            // Nobody reads this status: to the parent a failed exec shows as sockets that never
            // appear, and the wait below runs out.
            _exit(127);
        }
        ASSERT_GT(sway_, 0);
        // Ready means that both sockets exist. Each look rescans the directory and stores full
        // paths; the Wayland socket has a ".lock" file beside it, which must not be taken for it.
        const bool up = eventually([&] {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(runtime_, ec)) {
                const std::string n = e.path().filename();
                if (n.starts_with("sway-ipc."))
                    ipc_ = e.path();
                else if (n.starts_with("wayland-") && !n.ends_with(".lock"))
                    wayland_ = e.path();
            }
            return !ipc_.empty() && !wayland_.empty();
        });
        ASSERT_TRUE(up) << "sway did not start:\n" << readAll(dir_ / "sway.log");
        // Only variables that were set are saved. TearDown first unsets both, then restores these,
        // so one that was unset before stays unset afterwards.
        for (const char* v : {"SWAYSOCK", "WAYLAND_DISPLAY"}) {
            if (const char* old = std::getenv(v))
                saved_.emplace_back(v, old);
        }
    }

    void TearDown() override
    {
        DesktopBackendOptions o = options();
        // Our own swaybg is not in sway's group, so the group kills below would miss it. The note
        // gives its pid and start time, which together tell it from a later process with the same
        // pid.
        if (std::ifstream note(o.runtimeDir + "/swaybg"); note) {
            ProcessIdentity p;
            if (note >> p.pid >> p.startTime)
                endProcess(p, std::chrono::seconds(1));
        }
        if (sway_ > 0) {
            ::kill(-sway_, SIGTERM);
            // SIGTERM gives sway the chance to end by itself; only if it cannot be collected in
            // time is the group killed, and then the wait blocks.
            if (!eventually([&] { return ::waitpid(sway_, nullptr, WNOHANG) == sway_; }))
                ::kill(-sway_, SIGKILL), ::waitpid(sway_, nullptr, 0);
            ::kill(-sway_, SIGKILL);  // whatever of its group is left
            eventually([&] { return !groupAlive(sway_); });
            // Collects the adopted orphans that have ended. It stops at 0 when the remaining
            // children still run and at -1 when there are none, so it cannot block.
            while (::waitpid(-1, nullptr, WNOHANG) > 0) {
            }
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        ::unsetenv("SWAYSOCK");
        ::unsetenv("WAYLAND_DISPLAY");
        for (const auto& [k, v] : saved_)
            ::setenv(k.c_str(), v.c_str(), 1);
    }

    // Built from dir_ on each call, so the tests, the forked child and TearDown all mean the same
    // state and runtime directories.
    DesktopBackendOptions options() const
    {
        DesktopBackendOptions o;
        o.stateDir = dir_ / "state";
        o.runtimeDir = dir_ / "runtime";
        return o;
    }

    // The colour in the middle of the headless output, as grim captures it.
    std::optional<QRgb> shownColour() const
    {
        // The image comes through stdout and so falls under outputLimit. At 320x240 it has 320 *
        // 240 * 3 = 230400 bytes of pixels, well below 1048576; a 1920x1080 output would be cut
        // off.
        const auto r = runProcess({"grim", "-t", "ppm", "-o", "HEADLESS-1", "-"}, std::chrono::seconds(10));
        if (!r.succeeded())
            return std::nullopt;
        const QImage img = QImage::fromData(QByteArray::fromStdString(r.out), "PPM");
        if (img.isNull())
            return std::nullopt;
        return img.pixel(img.width() / 2, img.height() / 2) & 0xffffff;
    }

    // Polls, since the picture may appear after setWallpaper has returned. A failed capture yields
    // nullopt, which equals no colour and so counts as "not yet". The mask drops the alpha byte on
    // both sides.
    bool shows(QRgb colour) const
    {
        return eventually([&] { return shownColour() == (colour & 0xffffff); });
    }

    // A different colour for each index, so the wallpaper of the round before cannot pass for the
    // new one: 0 gives (20, 250, 60), 13 gives (163, 133, 151). It holds up to index 21; at 22 red
    // would be 262 and wrap.
    static QRgb colourFor(std::size_t i) { return qRgb(20 + 11 * i, 250 - 9 * i, 60 + 7 * i); }

    // Sets the wallpaper as the user sway runs as: the names made for sway
    // are that user's alone, as they are in a real session.
    bool setAsSwayUser(const std::string& file) const
    {
        if (::geteuid() != 0)
            return makeDesktopBackend(DesktopKind::Wlroots, options())->setWallpaper(file);
        for (const std::string& d : {dir_ / "state", dir_ / "runtime"}) {
            fs::create_directories(d);
            if (::chown(d.c_str(), uid_, gid_) != 0)
                return false;
        }
        std::fflush(nullptr);
        // Giving up root cannot be undone, so it happens in a child and the test process keeps its
        // rights.
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)
                _exit(126);
            // _exit reports the result without running the test's TearDown in the child, which
            // would end the sway still in use.
            _exit(makeDesktopBackend(DesktopKind::Wlroots, options())->setWallpaper(file) ? 0 : 1);
        }
        int status = 0;
        // A failed fork, a failed wait and an end by a signal all count as a wallpaper not set.
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    TempDir dir_;
    std::string runtime_, cwd_, ipc_, wayland_;
    // Also the id of sway's process group, because the child calls setsid; hence the negated value
    // in the kills. It stays -1 until the fork.
    pid_t sway_ = -1;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(RealSway, SwayShowsEveryHostileNameAndRunsNoneOfIt)
{
    ::setenv("SWAYSOCK", ipc_.c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);  // for grim
    const auto& names = hostileNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string file = dir_ / names[i];
        writeBytes(file, smallBmp(colourFor(i)));
        ASSERT_TRUE(setAsSwayUser(file));
        EXPECT_TRUE(shows(colourFor(i)));
        // sway's own swaybg draws it, from a name that is the same file.
        const auto drawn = processesInGroup(sway_, "swaybg");
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(sameFile(imageArgument(drawn.back().argv), file));
    }
    // sway was started in cwd_, so a command that creates "canary" by a relative name would leave
    // it here.
    EXPECT_FALSE(fs::exists(cwd_ + "/canary")) << "sway ran text from a file name as a command";
    EXPECT_FALSE(fs::exists(dir_ / "runtime/swaybg")) << "no swaybg of ours was needed";
}

TEST_F(RealSway, OurSwaybgShowsItWhereSwayIsNotAsked)
{
    ::unsetenv("SWAYSOCK");
    ::setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);  // absolute: no runtime dir needed
    // One backend serves all rounds, so each later call has to replace the swaybg of the round
    // before.
    const auto b = makeDesktopBackend(DesktopKind::Wlroots, options());
    // What the program inherited from its launcher (a FIFO on 7 from a
    // shell) must not stay open in a swaybg that outlives it.
    int inherited[2];
    ASSERT_EQ(::pipe(inherited), 0);
    // The link reads like "pipe:[12345]" and is the same for both ends, so comparing it finds
    // either end under whatever number swaybg might hold it.
    const std::string pipeName = fs::read_symlink("/proc/self/fd/" + std::to_string(inherited[0])).string();
    std::optional<pid_t> previous;
    for (std::size_t i : {0, 4, 11, 13}) {
        const std::string& name = hostileNames()[i];
        SCOPED_TRACE(name);
        const std::string file = dir_ / name;
        writeBytes(file, smallBmp(colourFor(i)));
        ASSERT_TRUE(b->setWallpaper(file));
        EXPECT_TRUE(shows(colourFor(i)));
        std::ifstream note(dir_ / "runtime/swaybg");
        ProcessIdentity p;
        ASSERT_TRUE(note >> p.pid >> p.startTime);
        EXPECT_TRUE(isRunning(p));
        // Here the path must arrive unchanged as one argument, whereas sway's own swaybg is only
        // required to name the same file.
        EXPECT_EQ(imageArgument(StandIns::splitNul(readAll("/proc/" + std::to_string(p.pid) + "/cmdline"))),
                  file);
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(p.pid) + "/fd", ec))
            EXPECT_NE(fs::read_symlink(fd.path(), ec).string(), pipeName) << "swaybg holds our descriptor";
        if (previous) {
            EXPECT_NE(*previous, p.pid);
            // A /proc entry lasts until the process is reaped, so this fails for a zombie as well
            // as for one still running.
            EXPECT_FALSE(fs::exists("/proc/" + std::to_string(*previous))) << "the old swaybg is still there";
        }
        previous = p.pid;
    }
    EXPECT_TRUE(processesInGroup(sway_, "swaybg").empty()) << "sway was not asked, yet drew";
    ::close(inherited[0]);
    ::close(inherited[1]);
}

TEST_F(RealSway, TheProgramClosedByTheCompositorSavesAndEndsAtOnce)
{
    // The native Wayland plugin; the toolkit's own teardown of the display
    // could wait for ever after the close, so the program must not reach it.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // New for each run, so settings found at the end cannot come from an earlier one.
        TempDir config, runtime;
        ::chmod(runtime.path().c_str(), 0700);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        // An absolute path, so the client finds sway's socket although its XDG_RUNTIME_DIR is
        // another directory.
        env.insert("WAYLAND_DISPLAY", QString::fromStdString(wayland_));
        env.insert("SWAYSOCK", QString::fromStdString(ipc_));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
        env.remove("DISPLAY");
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(TAPISTO_EXE, {});
        ASSERT_TRUE(app.waitForStarted(10000));
        const std::string criteria = "[pid=" + std::to_string(app.processId()) + "]";
        // Up once sway knows its window; "kill" is sway's close request.
        ASSERT_TRUE(eventually([&] {
            return runProcess({"swaymsg", "-s", ipc_, "-t", "get_tree"}, std::chrono::seconds(5))
                       .out.find("\"pid\": " + std::to_string(app.processId())) != std::string::npos;
        })) << "no window of the program";
        // The result is not looked at: whether the close worked shows in the program ending. For
        // pid 4242 the command is "[pid=4242] kill".
        runProcess({"swaymsg", "-s", ipc_, criteria + " kill"}, std::chrono::seconds(5));
        const bool ended = app.waitForFinished(10000);
        // Done before the assertion, which leaves the test at once when it fails.
        if (!ended)
            app.kill(), app.waitForFinished(5000);
        ASSERT_TRUE(ended) << "still running after the close";
        // waitForFinished is also true after a crash, so the way it ended is checked separately.
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        QSettings ini(QString::fromStdString(config / "KWZ.ini"), QSettings::IniFormat);
        // A missing file or key would give an empty string, so "10" shows that the settings were
        // written before the end.
        EXPECT_EQ(ini.value("Tapisto/IntervalTime").toString(), "10");
    }
}

}  // namespace
}  // namespace tapisto
