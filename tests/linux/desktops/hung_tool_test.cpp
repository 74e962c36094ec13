// A tool that never answers costs a bounded wait and leaves nothing running;
// the runner passes arguments as they are and reports how a program ended.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

namespace tapisto {
namespace {

using namespace test;
using std::chrono::milliseconds;

// One row per back end: the tool that will hang, and whether the back end also needs SWAYSOCK in
// its environment.
struct HungCase {
    DesktopKind kind;
    const char* tool;
    bool swaySock;
};

const HungCase hungCases[] = {
    {DesktopKind::Gnome, "gsettings", false},
    {DesktopKind::Cinnamon, "gsettings", false},
    {DesktopKind::Mate, "gsettings", false},
    {DesktopKind::Plasma, "dbus-send", false},
    {DesktopKind::Xfce, "xfconf-query", false},
    {DesktopKind::Wlroots, "swaymsg", true},
};

class HungTool : public ::testing::TestWithParam<HungCase> {};

TEST_P(HungTool, SetWallpaperGivesUpWithinItsBoundAndKillsTheTool)
{
    const HungCase& c = GetParam();
    StandIns tools;
    TempDir dir;
    const std::string pidFile = dir / "hung.pid";
    // It starts a child of its own too: the whole group has to go.
    tools.script(c.tool, "echo $$ > '" + pidFile + "'\nsleep 60\n");
    // Whatever it would fall back to is not there.
    tools.script("swaybg", "exit 1\n");
    if (c.swaySock)
        ::setenv("SWAYSOCK", (dir / "sway.sock").c_str(), 1);

    DesktopBackendOptions o;
    o.timeout = milliseconds(1000);
    o.stateDir = dir / "state";
    o.runtimeDir = dir / "runtime";
    o.outputNames = [] { return std::vector<std::string>{"HDMI-1"}; };
    const auto b = makeDesktopBackend(c.kind, o);
    // The picture has to be valid: a back end refuses a bad file before it runs any tool, and the
    // pid file would then never be written.
    writeBytes(dir / "a.bmp", smallBmp());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(b->setWallpaper(dir / "a.bmp"));
    const auto took = std::chrono::steady_clock::now() - start;
    ::unsetenv("SWAYSOCK");
    // The bound is one second; the tool would take sixty.
    EXPECT_LT(took, std::chrono::seconds(20));

    // The shell's pid serves as the group id, which holds only if the runner makes the tool the
    // leader of its own group. A missing or empty pid file gives 0, which the next check stops.
    const pid_t pgid = std::atoi(readAll(pidFile).c_str());
    ASSERT_GT(pgid, 0) << "the stand-in never ran";
    EXPECT_TRUE(eventually([&] { return !groupAlive(pgid); })) << "the hung tool or its child is still running";
}

INSTANTIATE_TEST_SUITE_P(EachBackEnd, HungTool, ::testing::ValuesIn(hungCases),
                         [](const auto& info) { return std::string(desktopKindName(info.param.kind)); });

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
    // printf repeats its format for each argument, so "%s|" ends every one with a bar and the
    // final empty argument shows up as a lone "|".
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

// The background sleep inherits the shell's output, so a runner that read until end of file would
// wait out the sleep although the shell had already exited.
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
    // The sleep outlives the shell by design, so the test ends it. The guard matters because kill
    // with pid 0 signals the caller's own process group.
    const pid_t daemon = std::atoi(readAll(pidFile).c_str());
    if (daemon > 0)
        ::kill(daemon, SIGKILL);
}

TEST(RunProcess, ATimeoutIsReportedAsSuch)
{
    // A timeout still counts as started, unlike a program that could not be found.
    const ProcessResult r = runProcess({"sleep", "60"}, milliseconds(200));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
}

}  // namespace
}  // namespace tapisto
