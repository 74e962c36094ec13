// SPDX-License-Identifier: MIT
// The one-program rule against what else may connect to its socket: the
// real program on the test's own Xvfb, under a low descriptor limit, with
// hundreds of clients that connect and say nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include <csignal>
#include <functional>
#include <vector>

#include <sys/stat.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

constexpr int kDeadlineMs = 10000;

// A connection that never says a word; -1 while the socket's queue is full.
int silentClient(const QByteArray& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(socketPath.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openDescriptors(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::System | QDir::NoDotAndDotDot).size());
}

TEST(SingleInstanceE2e, SilentClientsCannotKeepTheProgramFromSaving)
{
    X11Probe x;
    ASSERT_TRUE(x.connected()) << "no X server";
    ProgramUnderTest app;
    {
        QSettings ini(app.iniPath(), QSettings::IniFormat);
        ini.setValue("Tapisto/IntervalTime", "7");
        ini.sync();
    }
    // A limit well below the clients' number: descriptors the connections
    // take are ones the save cannot have.
    app.process.setProcessEnvironment(app.environment());
    app.process.setProcessChannelMode(QProcess::ForwardedChannels);
    app.process.start("prlimit", {"--nofile=256:256", TAPISTO_EXE});
    ASSERT_TRUE(app.process.waitForStarted(kDeadlineMs));
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = x.clientsOf(app.process.processId());
        return !clients.empty() && x.viewable(clients[0]);
    }, kDeadlineMs));
    const QStringList sockets = QDir(app.runtime.path()).entryList({"tapisto-*.socket"}, QDir::System);
    ASSERT_EQ(sockets.size(), 1);
    const QByteArray socketPath = QFile::encodeName(app.runtime.filePath(sockets[0]));

    // As many as the program takes, for two seconds.
    std::vector<int> clients;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (clients.size() < 400 && std::chrono::steady_clock::now() < deadline) {
        const int fd = silentClient(socketPath);
        if (fd >= 0)
            clients.push_back(fd);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(clients.empty());
    // Time for the program to take all it would take.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A few heard at once; the rest wait in the socket's queue, not here.
    EXPECT_LT(openDescriptors(app.process.processId()), 128);

    ::kill(pid_t(app.process.processId()), SIGTERM);
    ASSERT_TRUE(app.process.waitForFinished(kDeadlineMs));
    for (int fd : clients)
        ::close(fd);
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process.exitCode(), 0);
    QSettings ini(app.iniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Tapisto/IntervalTime").toString(), "7");
    EXPECT_EQ(ini.value("Tapisto/Mode_Flag").toString(), "1") << "the settings were not saved";
}

// A first start that is stopped (kill -STOP) hears nothing, and once its
// queue is full a later start cannot even connect: it must still end at once,
// having touched nothing, rather than wait for the first to go on.
TEST(SingleInstanceE2e, ALaterStartDoesNotWaitForAStoppedFirst)
{
    X11Probe x;
    ASSERT_TRUE(x.connected()) << "no X server";
    ProgramUnderTest first;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = x.clientsOf(first.process.processId());
        return !clients.empty() && x.viewable(clients[0]);
    }, kDeadlineMs));
    const QStringList sockets = QDir(first.runtime.path()).entryList({"tapisto-*.socket"}, QDir::System);
    ASSERT_EQ(sockets.size(), 1);
    const QByteArray socketPath = QFile::encodeName(first.runtime.filePath(sockets[0]));

    const pid_t pid = pid_t(first.process.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    std::vector<int> clients;
    for (int fd; clients.size() < 100 && (fd = silentClient(socketPath)) >= 0;)
        clients.push_back(fd);
    EXPECT_LT(clients.size(), 100u) << "the stopped first's queue never filled";

    QProcess later;
    later.setProcessEnvironment(first.environment());
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    later.start(TAPISTO_EXE, {});
    const bool ended = later.waitForFinished(kDeadlineMs);
    ::kill(pid, SIGCONT);
    for (const int fd : clients)
        ::close(fd);
    EXPECT_TRUE(ended) << "the later start waited for the stopped first";
    if (!ended) {
        later.kill();
        later.waitForFinished(kDeadlineMs);
    }
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(first.process.waitForFinished(kDeadlineMs));
}

// Where the runtime folder is missing or too deep for a socket's name, a
// second start must still bring the first to the front.
TEST(SingleInstanceE2e, ASecondStartRaisesTheFirstWhereverTheRuntimeFolderIs)
{
    X11Probe x;
    ASSERT_TRUE(x.connected()) << "no X server";
    QTemporaryDir scratch;
    const QString deep = scratch.filePath(QString(60, 'd') + "/" + QString(60, 'e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void(QProcessEnvironment&)> change;
    };
    const Case cases[] = {
        {"XDG_RUNTIME_DIR unset",
         [&](QProcessEnvironment& env) {
             env.remove("XDG_RUNTIME_DIR");
             env.insert("TMPDIR", scratch.path());  // Qt's fallback folder would go there
             env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));  // and ours goes there
         }},
        {"a runtime path longer than a socket's name", [&](QProcessEnvironment& env) { env.insert("XDG_RUNTIME_DIR", deep); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramUnderTest first;
        QProcessEnvironment env = first.environment();
        c.change(env);
        first.process.setProcessEnvironment(env);
        first.process.setProcessChannelMode(QProcess::ForwardedChannels);
        first.process.start(TAPISTO_EXE, {});
        ASSERT_TRUE(first.process.waitForStarted(kDeadlineMs));
        uint32_t window = 0;
        ASSERT_TRUE(waitUntil([&] {
            const auto clients = x.clientsOf(first.process.processId());
            window = clients.empty() ? 0 : clients[0];
            return window != 0 && x.viewable(window);
        }, kDeadlineMs));

        // Something else in front and focused.
        QProcess other;
        other.start("xlogo", {});
        ASSERT_TRUE(other.waitForStarted(kDeadlineMs));
        uint32_t otherWindow = 0;
        ASSERT_TRUE(waitUntil([&] {
            otherWindow = run("xdotool", {"search", "--onlyvisible", "--class", "xlogo"})
                              .section('\n', 0, 0).toUInt();
            return otherWindow != 0;
        }, kDeadlineMs));
        run("wmctrl", {"-i", "-a", "0x" + QString::number(otherWindow, 16)});
        ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == otherWindow; }, kDeadlineMs));

        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(TAPISTO_EXE, {});
        ASSERT_TRUE(second.waitForFinished(5000)) << "the second start stayed";
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == window; }, kDeadlineMs)) << "the first was not raised";
        other.kill();
        other.waitForFinished(kDeadlineMs);
    }
}

}  // namespace
