// SPDX-License-Identifier: MIT
// The process runner: arguments pass as they are, the end is reported, a
// tool that hangs costs a bounded wait, and ending a process never waits for
// ever nor reaches another one.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

#include "platform/linux/system/child_process.h"

#include <algorithm>
#include <future>

#include <sys/ptrace.h>
#include <sys/wait.h>

namespace tapisto {
namespace {

using namespace test;
using std::chrono::milliseconds;

struct RunCase {
    std::vector<std::string> argv;
    bool started;
    int exitCode;
    std::string out;
    std::string err;
};

TEST(RunProcess, ArgumentsArriveAsTheyAreAndTheEndIsReported)
{
    const std::string odd = "$(echo no) `echo no` ; # %s \\ 'x' \"y\" \n -z";
    const RunCase cases[] = {
        {{"printf", "%s|", "-n", "--", odd, ""}, true, 0, "-n|--|" + odd + "||", ""},
        {{"sh", "-c", "printf out; printf err >&2; exit 7"}, true, 7, "out", "err"},
        {{"sh", "-c", "cat"}, true, 0, "", ""},  // stdin is empty, not ours
        {{"no-such-program-tapisto"}, false, -1, "", ""},
        {{}, false, -1, "", ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.argv.empty() ? std::string("(none)") : c.argv[0]);
        const ProcessResult r = runProcess(c.argv, std::chrono::seconds(10));
        EXPECT_EQ(r.started, c.started);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(RunProcess, ADaemonHoldingTheOutputDoesNotHoldTheCaller)
{
    TempDir dir;
    const std::string pidFile = dir / "daemon.pid";
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = runProcess(
        {"sh", "-c", "printf started; sleep 60 & echo $! > '" + pidFile + "'; exit 0"}, std::chrono::seconds(30));
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.out, "started");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    const pid_t daemon = std::atoi(readAll(pidFile).c_str());
    if (daemon > 0)
        ::kill(daemon, SIGKILL);
}

TEST(RunProcess, ATimeoutIsReportedAndKillsTheToolAndWhatItStarted)
{
    TempDir dir;
    const std::string pidFile = dir / "hung.pid";
    const ProcessResult r =
        runProcess({"sh", "-c", "echo $$ > '" + pidFile + "'; sleep 60; sleep 60"}, milliseconds(300));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
    const pid_t pgid = std::atoi(readAll(pidFile).c_str());
    ASSERT_GT(pgid, 0) << "the tool never ran";
    EXPECT_TRUE(eventually([&] { return !groupAlive(pgid); })) << "the hung tool or its child is still running";
}

// A tracer that never collects a child's end holds it back from its parent,
// as the kernel does with a process stuck in an uninterruptible wait.
class EndHeldBack {
public:
    explicit EndHeldBack(pid_t child)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        std::fflush(nullptr);
        tracer_ = ::fork();
        if (tracer_ == 0) {
            const char ok = ::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) == 0 ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            for (;;)
                ::pause();
        }
        char ok = '0';
        if (tracer_ > 0)
            (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        held_ = ok == '1';
    }
    ~EndHeldBack() { release(); }
    EndHeldBack(const EndHeldBack&) = delete;
    EndHeldBack& operator=(const EndHeldBack&) = delete;

    bool held() const { return held_; }
    // Ends the tracer: the child's end reaches its parent.
    void release()
    {
        if (tracer_ > 0) {
            ::kill(tracer_, SIGKILL);
            ::waitpid(tracer_, nullptr, 0);
        }
        tracer_ = -1;
    }

private:
    pid_t tracer_ = -1;
    bool held_ = false;
};

// Ending a child whose end is held back must still return.
TEST(EndProcess, AChildWhoseEndIsHeldBackIsNotWaitedForForEver)
{
    const ProcessIdentity child = startDetached({"sleep", "60"});
    ASSERT_TRUE(child.valid());
    EndHeldBack tracer(child.pid);
    if (!tracer.held()) {
        ::kill(child.pid, SIGKILL);
        GTEST_SKIP() << "ptrace is not allowed here";
    }

    auto call = std::async(std::launch::async, [&] { endProcess(child, milliseconds(100)); });
    const bool returned = call.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    tracer.release();  // releases a waitpid that would wait for ever
    call.wait();
    EXPECT_TRUE(returned) << "endProcess waited for a child whose end it cannot collect";
    // Released, it is reaped at the next look.
    EXPECT_TRUE(eventually([&] { return !isRunning(child) && !fs::exists("/proc/" + std::to_string(child.pid)); }));
}

// The same for a tool run to its end: past its time it is killed, and its
// end is waited for only within the time it was given.
TEST(RunBounded, AKilledToolWhoseEndIsHeldBackIsNotWaitedForForEver)
{
    TempDir dir;
    const std::string pidFile = dir / "tool.pid";
    auto call = std::async(std::launch::async, [&] {
        return child::runBounded({"sh", "-c", "echo $$ > '" + pidFile + ".new'; mv '" + pidFile + ".new' '" + pidFile
                                                  + "'; exec sleep 60"},
                                 std::chrono::seconds(1));
    });
    ASSERT_TRUE(eventually([&] { return fs::exists(pidFile); })) << "the tool never ran";
    const pid_t pid = std::atoi(readAll(pidFile).c_str());
    ASSERT_GT(pid, 0);
    EndHeldBack tracer(pid);
    if (!tracer.held()) {
        ::kill(pid, SIGKILL);
        call.wait();
        GTEST_SKIP() << "ptrace is not allowed here";
    }
    const bool returned = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    tracer.release();
    EXPECT_TRUE(returned) << "runBounded waited for a killed tool whose end it cannot collect";
    EXPECT_FALSE(call.get());
    // Kept, it is reaped at a later look.
    EXPECT_TRUE(eventually([&] {
        child::reapLeftovers();
        return !fs::exists("/proc/" + std::to_string(pid));
    }));
}

// What the program inherited from whoever started it (a FIFO on 7 from a
// shell) stays out of every child it starts: one that outlives the program
// would keep it open.
TEST(ChildProcesses, InheritNoDescriptorAboveTheStandardStreams)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);  // not close-on-exec, as a launcher leaves them
    const std::string inherited = std::to_string(pipeFds[0]);

    EXPECT_TRUE(child::runBounded({"sh", "-c", "test ! -e /proc/self/fd/" + inherited}, std::chrono::seconds(10)))
        << "the tool run to its end holds descriptor " << inherited;

    const ProcessIdentity detached = startDetached({"sleep", "60"});
    ASSERT_TRUE(detached.valid());
    // Until its exec the child still holds the start's own close-on-exec
    // descriptors: what counts is what it holds once it runs `sleep`.
    std::vector<std::string> open;
    EXPECT_TRUE(eventually([&] {
        open.clear();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(detached.pid) + "/fd", ec))
            open.push_back(e.path().filename());
        std::sort(open.begin(), open.end());
        return open == std::vector<std::string>{"0", "1", "2"};
    })) << "the detached child holds " << open.size() << " descriptors";
    endProcess(detached, milliseconds(1000));

    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(EndProcess, AProcessThatOnlySharesThePidIsLeftAlone)
{
    const ProcessIdentity child = startDetached({"sleep", "60"});
    ASSERT_TRUE(child.valid());
    ProcessIdentity other = child;
    other.startTime += 1;  // the pid of a process that ended, now someone else's
    endProcess(other, milliseconds(100));
    EXPECT_TRUE(isRunning(child));
    endProcess(child, milliseconds(1000));
    EXPECT_FALSE(isRunning(child));
}

}  // namespace
}  // namespace tapisto
