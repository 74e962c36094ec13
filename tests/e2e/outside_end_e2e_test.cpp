// SPDX-License-Identifier: MIT
// The real program on the test's own Xvfb with openbox, ended or started
// again from outside its window: signals, a display that goes away, and a
// second start for the same display.

#include <chrono>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

// Bounds each wait on its own, not a whole test. The polling waits return as soon as their
// condition holds, so a longer deadline costs time only when something fails.
constexpr int kDeadlineMs = 10000;

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// bytes with no separate error path.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The probe and the picture folder are shared by the helpers. Each test creates its own
// ProgramUnderTest, and with it fresh settings and runtime folders, so no lock or saved value
// passes from one run to the next.
class OutsideEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.connected()) << "no X server";
        writeSolidBmp(pics.filePath("red.bmp"), qRgb(200, 30, 30));
    }

    // Settings that differ from the defaults everywhere a save shows it.
    void writeSettings(ProgramUnderTest& p)
    {
        // Must run before the program starts, which reads this file. Positions are in twips at 15
        // to the pixel: 1500 and 1800 ask for 100 and 120 px.
        QSettings ini(p.iniPath(), QSettings::IniFormat);
        ini.beginGroup("Tapisto");
        ini.setValue("PathName", pics.path());
        ini.setValue("IntervalTime", "7");
        ini.setValue("Mode_Flag", "1");
        ini.setValue("PosX", "1500");
        ini.setValue("PosY", "1800");
        ini.endGroup();
        ini.sync();
    }

    // The program's one window, once the manager shows it and the wallpaper
    // is on the root (the last start-up step).
    uint32_t startedWindow(ProgramUnderTest& p)
    {
        // Stays 0 when the wait times out. The EXPECT below does not end the test, so callers have
        // to check the result themselves.
        uint32_t window = 0;
        EXPECT_TRUE(waitUntil([&] {
            const auto clients = p.process.state() == QProcess::Running ? x.clientsOf(p.process.processId())
                                                                        : std::vector<uint32_t>{};
            // The empty check comes first because it guards clients[0].
            if (clients.empty() || !x.viewable(clients[0]) || !x.rootPixmap("_XROOTPMAP_ID"))
                return false;
            window = clients[0];
            return true;
        }, kDeadlineMs));
        return window;
    }

    // The running caption (the clock) shows once the event loop runs.
    void waitForTheClock(uint32_t window)
    {
        static const QRegularExpression digits("[0-9]");
        EXPECT_TRUE(waitUntil([&] { return QString::fromStdString(x.title(window)).contains(digits); },
                              kDeadlineMs));
    }

    X11Probe x;
    QTemporaryDir pics;
};

TEST_F(OutsideEnd, EachEndingSignalSavesLikeACloseFromOutside)
{
    // Every signal gets a new program with new folders, so a value saved after one signal cannot
    // satisfy the checks for the next.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        ProgramUnderTest app;
        writeSettings(app);
        {
            QSettings ini(app.iniPath(), QSettings::IniFormat);
            ini.remove("Tapisto/ConfFlag");  // comes back only with a save
            ini.sync();
        }
        ASSERT_TRUE(app.start());
        const uint32_t window = startedWindow(app);
        ASSERT_NE(window, 0u);
        waitForTheClock(window);
        // Read while the window still exists. The saved position is compared with where the window
        // really was, which the window manager may have chosen differently from the settings.
        const QPoint corner = x.outerRect(window).topLeft();
        ::kill(pid_t(app.process.processId()), signal);
        ASSERT_TRUE(app.process.waitForFinished(kDeadlineMs));
        // A process killed by an unhandled signal would report CrashExit, so this shows that the
        // program handled the signal and left by itself.
        EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.process.exitCode(), 0);
        QSettings ini(app.iniPath(), QSettings::IniFormat);
        ini.beginGroup("Tapisto");
        EXPECT_EQ(ini.value("ConfFlag").toString(), "0");
        EXPECT_EQ(ini.value("IntervalTime").toString(), "7");
        EXPECT_EQ(ini.value("PathName").toString(), pics.path());
        // Pixels back to twips: a corner at x = 100 has to be saved as 1500.
        EXPECT_EQ(ini.value("PosX").toString(), QString::number(corner.x() * 15));
        EXPECT_EQ(ini.value("PosY").toString(), QString::number(corner.y() * 15));
    }
}

TEST_F(OutsideEnd, ADisplayThatGoesAwaySavesFirst)
{
    // A display of this test's own, to take away under the program.
    QProcess xvfb;
    // With -displayfd 1 the server picks a free display number and writes it with a newline to
    // standard output, so no number is fixed here. With -noreset it does not reset when its last
    // client disconnects, as after a lone xdotool call.
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"});
    ASSERT_TRUE(xvfb.waitForStarted(kDeadlineMs));
    QString number;
    ASSERT_TRUE(waitUntil([&] {
        // No event loop runs in the test, so this call is what fetches the pipe's data. The number
        // may arrive in pieces; the newline marks it complete.
        xvfb.waitForReadyRead(50);
        number += QString::fromLatin1(xvfb.readAllStandardOutput());
        return number.contains('\n');
    }, kDeadlineMs));
    const QString display = ":" + number.trimmed();

    ProgramUnderTest app;
    writeSettings(app);
    // Started by hand because start() would set environment() again and lose this DISPLAY.
    QProcessEnvironment env = app.environment();
    env.insert("DISPLAY", display);
    app.process.setProcessEnvironment(env);
    app.process.setProcessChannelMode(QProcess::ForwardedChannels);
    app.process.start(TAPISTO_EXE, {});
    ASSERT_TRUE(app.process.waitForStarted(kDeadlineMs));
    // The shared run() inherits the test's own DISPLAY, so tools for the second server need this
    // one.
    const auto onThatDisplay = [&](const QStringList& args) {
        QProcess tool;
        QProcessEnvironment toolEnv = QProcessEnvironment::systemEnvironment();
        toolEnv.insert("DISPLAY", display);
        tool.setProcessEnvironment(toolEnv);
        tool.start("xdotool", args);
        tool.waitForFinished(kDeadlineMs);
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    };
    QString window;
    ASSERT_TRUE(waitUntil([&] {
        window = onThatDisplay({"search", "--onlyvisible", "--pid", QString::number(app.process.processId())})
                     .section('\n', 0, 0);
        return !window.isEmpty();
    }, kDeadlineMs));
    static const QRegularExpression digits("[0-9]");
    ASSERT_TRUE(waitUntil([&] { return onThatDisplay({"getwindowname", window}).contains(digits); },
                          kDeadlineMs))
        << "the clock never ran";
    // Taken before the server dies, so that a save made on the way out shows as a difference.
    const QByteArray before = contents(app.iniPath());

    xvfb.kill();
    xvfb.waitForFinished(kDeadlineMs);
    ASSERT_TRUE(app.process.waitForFinished(kDeadlineMs));
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
    const QByteArray after = contents(app.iniPath());
    EXPECT_NE(after, before);
    // writeSettings never writes ConfFlag, so its presence proves a save.
    EXPECT_TRUE(after.contains("ConfFlag=0")) << after.toStdString();
    EXPECT_TRUE(after.contains("IntervalTime=7")) << after.toStdString();
}

TEST_F(OutsideEnd, ASecondStartHandsOverToTheFirstAndTouchesNothing)
{
    ProgramUnderTest first;
    writeSettings(first);
    ASSERT_TRUE(first.start());
    const uint32_t window = startedWindow(first);
    ASSERT_NE(window, 0u);
    waitForTheClock(window);

    // Something else in front and focused.
    QProcess other;
    other.start("xlogo", {});
    ASSERT_TRUE(other.waitForStarted(kDeadlineMs));
    uint32_t otherWindow = 0;
    ASSERT_TRUE(waitUntil([&] {
        // toUInt gives 0 for empty output, which keeps the polling going until the window appears.
        otherWindow = run("xdotool", {"search", "--onlyvisible", "--class", "xlogo"}).section('\n', 0, 0).toUInt();
        return otherWindow != 0;
    }, kDeadlineMs));
    run("wmctrl", {"-i", "-a", "0x" + QString::number(otherWindow, 16)});
    // Without this wait the first program's window could still be active, and the later check that
    // it was raised would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == otherWindow; }, kDeadlineMs));

    const auto wallpaper = x.rootPixmap("_XROOTPMAP_ID");
    const QByteArray settings = contents(first.iniPath());
    QProcess second;
    // The same runtime folder lets the second start find the first one's lock and socket.
    second.setProcessEnvironment(first.environment());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(TAPISTO_EXE, {});
    ASSERT_TRUE(second.waitForStarted(kDeadlineMs));
    // Generous: the hand-over is one local round trip.
    ASSERT_TRUE(second.waitForFinished(5000)) << "the second start stayed";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(x.clientsOf(second.processId()).empty());

    EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == window; }, kDeadlineMs)) << "the first was not raised";
    // The same pixmap id as before means that no new wallpaper was put on the root.
    EXPECT_EQ(x.rootPixmap("_XROOTPMAP_ID"), wallpaper);
    EXPECT_EQ(contents(first.iniPath()), settings);
    EXPECT_EQ(first.process.state(), QProcess::Running);
    other.kill();
    other.waitForFinished(kDeadlineMs);
}

TEST_F(OutsideEnd, AStartAfterAKilledOneTakesItsLockOver)
{
    ProgramUnderTest first;
    writeSettings(first);
    ASSERT_TRUE(first.start());
    ASSERT_NE(startedWindow(first), 0u);
    first.process.kill();  // SIGKILL: the lock and the socket stay behind
    ASSERT_TRUE(first.process.waitForFinished(kDeadlineMs));
    // Confirms that there is something to take over. QDir::System is needed because a socket is
    // not a regular file and QDir::Files alone would leave it out.
    ASSERT_FALSE(QDir(first.runtime.path()).entryList(QDir::Files | QDir::System).isEmpty());

    QProcess again;
    again.setProcessEnvironment(first.environment());
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(TAPISTO_EXE, {});
    ASSERT_TRUE(again.waitForStarted(kDeadlineMs));
    // A visible window is the proof: a start that handed over to the dead program would end
    // without one.
    EXPECT_TRUE(waitUntil([&] {
        const auto clients = x.clientsOf(again.processId());
        return !clients.empty() && x.viewable(clients[0]);
    }, kDeadlineMs)) << "the new start gave way to a dead one";
    again.kill();
    again.waitForFinished(kDeadlineMs);
}

}  // namespace
