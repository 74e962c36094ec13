// SPDX-License-Identifier: MIT
// sway and other layer-shell compositors with a stand-in sway IPC socket and
// a stand-in swaybg on a private PATH.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>

namespace tapisto {
namespace {

using namespace test;

// The picture in the one command sway was sent, or empty when the command is
// not "output * bg PICTURE fill".
std::string pictureIn(const std::vector<std::string>& commands)
{
    const std::string lead = "output * bg ", tail = " fill";
    if (commands.empty())
        return {};
    // Looks at the newest command, so a caller reads it right after the setWallpaper() it wants to
    // check.
    const std::string& c = commands.back();
    // The length check asks for at least one character of picture and keeps the subtraction below
    // from wrapping. For "output * bg /a.bmp fill", 23 characters less 12 and 5 leave the 6 of
    // "/a.bmp".
    if (c.size() <= lead.size() + tail.size() || !c.starts_with(lead) || !c.ends_with(tail))
        return {};
    return c.substr(lead.size(), c.size() - lead.size() - tail.size());
}

// Holds for an absolute path made of ASCII letters, digits and "/._-+" alone. Spaces, quotes, "$",
// ";" and bytes outside ASCII all make it false, so nothing is left that a command parser could
// split or expand.
bool swaySafe(const std::string& p)
{
    return !p.empty() && p.front() == '/' &&
           p.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") ==
               std::string::npos;
}

// Tests that set SWAYSOCK take the sway way, the others the swaybg way. What joins the steps is
// the note in the runtime directory: the back end writes it, notedSwaybg() reads it and TearDown
// ends the process it names.
class WlrootsBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared so that a test run inside a real session does not reach that session's
        // compositor. The old values are put back in TearDown.
        for (const char* v : {"SWAYSOCK", "WAYLAND_DISPLAY"}) {
            if (const char* old = std::getenv(v))
                saved_.emplace_back(v, old);
            ::unsetenv(v);
        }
    }
    void TearDown() override
    {
        // No swaybg of ours outlives the test.
        if (const auto p = notedSwaybg())
            endProcess(*p, std::chrono::seconds(1));
        ::unsetenv("SWAYSOCK");
        for (const auto& [k, v] : saved_)
            ::setenv(k.c_str(), v.c_str(), 1);
    }

    // A new back end on each call, but over the same directories, so two of them share the note as
    // two runs of the program would.
    std::unique_ptr<DesktopBackend> backend() const
    {
        DesktopBackendOptions o;
        o.stateDir = dir_ / "state";
        o.runtimeDir = dir_ / "runtime";
        return makeDesktopBackend(DesktopKind::Wlroots, o);
    }

    // The swaybg the back end says is drawing now.
    std::optional<ProcessIdentity> notedSwaybg() const
    {
        std::ifstream in(dir_ / "runtime/swaybg");
        ProcessIdentity p;
        // A missing, empty or malformed note gives nothing. Both numbers are needed, as a pid
        // alone may since have passed to another process.
        if (!(in >> p.pid >> p.startTime))
            return std::nullopt;
        return p;
    }

    // A swaybg that notes its arguments, then stays, as the real one does.
    void staySwaybg() const
    {
        // Each argument is written with a zero byte after it, so spaces and newlines in names
        // survive. "$$" is the shell's pid and exec keeps it, so the file's number is the pid the
        // back end notes. The sleep also bounds how long a stray one could live.
        tools_.script("swaybg", "printf '%s\\0' \"$@\" > '" + (tools_.dir() / "argv.swaybg.") +
                                    "'$$\nexec sleep 60\n");
    }

    std::vector<std::string> swaybgArgv(pid_t pid) const
    {
        return StandIns::splitNul(readAll(tools_.dir() / ("argv.swaybg." + std::to_string(pid))));
    }

    TempDir dir_;
    StandIns tools_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(WlrootsBackend, SwayGetsEveryHostileNameAsAPathItsParserLeavesAlone)
{
    ::setenv("SWAYSOCK", (dir_ / "sway-ipc.sock").c_str(), 1);
    // Listens on the path SWAYSOCK names, and must be there before setWallpaper() is called.
    FakeSwaySocket sway(dir_ / "sway-ipc.sock");
    const auto b = backend();
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(name);
        writeBytes(dir_ / name, smallBmp());
        ASSERT_TRUE(b->setWallpaper(dir_ / name));
        const std::string shown = pictureIn(sway.commands());
        ASSERT_FALSE(shown.empty()) << "not the command expected";
        EXPECT_TRUE(swaySafe(shown)) << shown;
        // The name sent may differ from the one given, but it must lead to the same picture.
        EXPECT_TRUE(sameFile(shown, dir_ / name));
        if (swaySafe(dir_ / name)) {
            EXPECT_EQ(shown, dir_ / name) << "a plain path needs no stand-in name";
        }
    }
    // No note means sway alone was used and no swaybg was started along the way.
    EXPECT_FALSE(notedSwaybg());
}

TEST_F(WlrootsBackend, SwayGetsTheTargetOfALinkNotTheLink)
{
    ::setenv("SWAYSOCK", (dir_ / "sway-ipc.sock").c_str(), 1);
    FakeSwaySocket sway(dir_ / "sway-ipc.sock");
    const auto b = backend();
    writeBytes(dir_ / "real picture.bmp", smallBmp());
    fs::create_directories(dir_ / "sub");
    // A relative target is resolved from the directory the link lies in. A copy or hard link of
    // such a link placed elsewhere would point nowhere, which is what the stat below would show.
    fs::create_symlink("real picture.bmp", dir_ / "relative link.bmp");
    fs::create_symlink(dir_ / "real picture.bmp", dir_ / "absolute link.bmp");
    fs::create_symlink("relative link.bmp", dir_ / "link to a link.bmp");
    // This one resolves from "sub", so a back end that read the target against dir_ itself would
    // miss the picture.
    fs::create_symlink("../real picture.bmp", dir_ / "sub/up link.bmp");
    struct stat real {};
    ASSERT_EQ(::stat((dir_ / "real picture.bmp").c_str(), &real), 0);
    for (const char* name : {"relative link.bmp", "absolute link.bmp", "link to a link.bmp", "sub/up link.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(b->setWallpaper(dir_ / name));
        const std::string shown = pictureIn(sway.commands());
        EXPECT_TRUE(swaySafe(shown)) << shown;
        EXPECT_FALSE(fs::is_symlink(shown)) << "sway was handed a link, not the picture";
        struct stat st {};
        ASSERT_EQ(::stat(shown.c_str(), &st), 0) << "sway was handed a name that points nowhere";
        // The same inode is accepted whether sway got the picture's own path or another hard link
        // to it.
        EXPECT_EQ(st.st_ino, real.st_ino);
    }
}

TEST_F(WlrootsBackend, ASwaybgThatEndsOnItsOwnIsReaped)
{
    // QCoreApplication keeps references to argc and argv, so they are declared first and outlive
    // it.
    int argc = 1;
    char name[] = "desktop_backends_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    staySwaybg();
    writeBytes(dir_ / "a.bmp", smallBmp());
    // The back end is a temporary and gone after this statement, so reaping must not depend on it
    // still living.
    ASSERT_TRUE(backend()->setWallpaper(dir_ / "a.bmp"));
    const auto p = notedSwaybg();
    ASSERT_TRUE(p);
    // The compositor went, or the output: swaybg ends by itself.
    ::kill(p->pid, SIGKILL);
    const std::string proc = "/proc/" + std::to_string(p->pid);
    EXPECT_TRUE(eventually([&] {
        // Lets the Qt event loop do its work between looks. The /proc entry stays until the ended
        // process has been waited for, so its absence shows the reaping.
        QCoreApplication::processEvents();
        return !fs::exists(proc);
    })) << "the ended swaybg is left a zombie";
}

TEST_F(WlrootsBackend, WithoutSwaySwaybgTakesOverAndTheOldOneEndsOnlyAfterwards)
{
    staySwaybg();
    const auto b = backend();
    std::optional<ProcessIdentity> previous;
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(name);
        writeBytes(dir_ / name, smallBmp());
        ASSERT_TRUE(b->setWallpaper(dir_ / name));
        const auto now = notedSwaybg();
        ASSERT_TRUE(now);
        EXPECT_TRUE(isRunning(*now));
        // The exact arguments: "*" and the path reach swaybg as they are, with no shell to expand
        // or split them.
        EXPECT_EQ(swaybgArgv(now->pid),
                  (std::vector<std::string>{"-o", "*", "-i", dir_ / name, "-m", "fill"}));
        if (previous) {
            EXPECT_NE(previous->pid, now->pid);
            // Checked right after setWallpaper() returns, so the old process must be gone by then,
            // not some time later.
            EXPECT_FALSE(isRunning(*previous)) << "the old swaybg was left running";
        }
        previous = now;
    }
}

TEST_F(WlrootsBackend, ASwayThatSaysNoFallsBackToSwaybg)
{
    ::setenv("SWAYSOCK", (dir_ / "sway-ipc.sock").c_str(), 1);
    // sway answers here, but its reply reports failure, so being able to send the command must not
    // count as success.
    FakeSwaySocket sway(dir_ / "sway-ipc.sock", R"([{"success":false,"error":"no output"}])");
    staySwaybg();
    writeBytes(dir_ / "a b.bmp", smallBmp());
    ASSERT_TRUE(backend()->setWallpaper(dir_ / "a b.bmp"));
    EXPECT_FALSE(sway.commands().empty());
    const auto p = notedSwaybg();
    ASSERT_TRUE(p);
    EXPECT_TRUE(isRunning(*p));
    std::error_code ec;
    // is_empty() gives false and sets ec when the directory is missing, which is why its absence
    // is asked for separately.
    EXPECT_TRUE(fs::is_empty(dir_ / "state/sway", ec) || !fs::exists(dir_ / "state/sway"))
        << "the name made for sway outlived its failure";
}

TEST_F(WlrootsBackend, ASwaybgThatDiesKeepsTheOldOne)
{
    staySwaybg();
    const auto b = backend();
    writeBytes(dir_ / "a.bmp", smallBmp());
    ASSERT_TRUE(b->setWallpaper(dir_ / "a.bmp"));
    const auto shown = notedSwaybg();
    ASSERT_TRUE(shown);

    // From here a new swaybg ends at once. The one already drawing has the old script's process
    // and is not touched by the change.
    tools_.script("swaybg", "exit 1\n");
    EXPECT_FALSE(b->setWallpaper(dir_ / "a.bmp"));
    EXPECT_TRUE(isRunning(*shown));
    // The note must still name the old process, or a later run could not find and end it.
    EXPECT_EQ(notedSwaybg()->pid, shown->pid);

    // Bad files never start one.
    writeBytes(dir_ / "garbage.bmp", "BM");
    EXPECT_FALSE(b->setWallpaper(dir_ / "garbage.bmp"));
    EXPECT_FALSE(b->setWallpaper(dir_ / "missing.bmp"));
    EXPECT_TRUE(isRunning(*shown));
}

TEST_F(WlrootsBackend, ALaterRunEndsTheSwaybgAnEarlierRunLeft)
{
    staySwaybg();
    writeBytes(dir_ / "a.bmp", smallBmp());
    ASSERT_TRUE(backend()->setWallpaper(dir_ / "a.bmp"));
    const auto first = notedSwaybg();
    ASSERT_TRUE(first);
    ASSERT_TRUE(backend()->setWallpaper(dir_ / "a.bmp"));  // a new back end: only the note links them
    const auto second = notedSwaybg();
    ASSERT_TRUE(second);
    EXPECT_NE(first->pid, second->pid);
    EXPECT_FALSE(isRunning(*first));
    EXPECT_TRUE(isRunning(*second));
}

TEST_F(WlrootsBackend, ANoteNamingSomeoneElsesProcessIsNotObeyed)
{
    staySwaybg();
    // A process that happens to have the noted pid but started at another time.
    const ProcessIdentity stranger = startDetached({"sleep", "60"});
    ASSERT_TRUE(stranger.valid());
    fs::create_directories(dir_ / "runtime");
    // The pid is right and the start time off by one, as if the pid had been reused since the note
    // was written.
    std::ofstream(dir_ / "runtime/swaybg") << stranger.pid << ' ' << stranger.startTime + 1 << '\n';
    writeBytes(dir_ / "a.bmp", smallBmp());
    ASSERT_TRUE(backend()->setWallpaper(dir_ / "a.bmp"));
    EXPECT_TRUE(isRunning(stranger));
    // Ended here by the test, since the note names the new swaybg by now and TearDown ends no
    // other.
    endProcess(stranger, std::chrono::seconds(1));
}

}  // namespace
}  // namespace tapisto
