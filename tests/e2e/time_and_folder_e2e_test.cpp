// SPDX-License-Identifier: MIT
// The real program over time as it passes on a user's machine, on the
// test's own Xvfb with openbox: its wall clock faked by libfaketime and set
// while it runs (daylight saving, NTP), the elapsed time real; and a folder
// whose files are removed under it.

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

// The gauge, in the window's pixels (SSPanel1 in the compact layout).
const QPoint kGauge = centreOf(36, 36, 504, 156);

class TimeAndFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.connected()) << "no X server";
        ASSERT_TRUE(FakedWallClock::available()) << "libfaketime is not installed (scripts/deps.sh test)";
        ASSERT_TRUE(pics.isValid());
    }

    // Timed mode with a long interval, so that only what the test does can
    // bring a change within its run.
    void writeSettings()
    {
        QFile ini(app.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPathName=" + pics.path().toUtf8() +
                  "\nIntervalTime=20\nMode_Flag=1\nPosX=1500\nPosY=1200\nConfFlag=0\nIconFlag=0\n");
    }

    // Starts the program on the faked clock; returns once its window is up
    // and its first wallpaper is on the root.
    void start(std::optional<uint32_t> before)
    {
        writeSettings();
        app.extraEnvironment = wallClock.environment("Europe/Berlin");
        app.channels = QProcess::ForwardedOutputChannel;  // standard error is read here
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(waitUntil([&] {
            const auto clients = x.clientsOf(app.process.processId());
            window = clients.empty() ? 0 : clients.front();
            const auto pixmap = x.rootPixmap("_XROOTPMAP_ID");
            return window && pixmap && pixmap != before && !captionTime().isEmpty();
        })) << "no window or no first wallpaper; the program said: "
            << QString::fromLocal8Bit(app.process.readAllStandardError()).toStdString();
    }

    // The caption's time of day, "AM 03:00:01" whatever the locale's separator.
    QString captionTime()
    {
        static const QRegularExpression time("(AM|PM) (\\d\\d)\\D(\\d\\d)\\D(\\d\\d)");
        const auto match = time.match(QString::fromStdString(x.title(window)));
        return match.hasMatch() ? match.captured(1) + " " + match.captured(2) + ":" + match.captured(3) + ":" +
                                      match.captured(4)
                                : QString();
    }

    bool captionShows(const QString& prefix)
    {
        return waitUntil([&] { return captionTime().startsWith(prefix); });
    }

    // Each tick writes the caption before it runs the countdown: once the
    // caption has changed twice, a whole tick has run since the call; three
    // times, and a press sent before the call has had its tick as well.
    void waitTicks(int n)
    {
        for (int i = 0; i < n; ++i) {
            const QString now = captionTime();
            ASSERT_TRUE(waitUntil([&] { return captionTime() != now; })) << "the caption stopped at " << now.toStdString();
        }
    }

    // Shift with a right press on the gauge: the countdown falls due at the
    // first or second tick.
    void forceDue()
    {
        xdotool({"mousemove", "--window", QString::number(window), QString::number(kGauge.x()),
                 QString::number(kGauge.y())});
        xdotool({"keydown", "shift", "click", "3", "keyup", "shift"});
    }


    X11Probe x;
    ProgramUnderTest app;
    FakedWallClock wallClock;
    QTemporaryDir pics;
    uint32_t window = 0;
};

// The wall clock's jumps while a 20-minute countdown runs: none of them is
// time that passed, so none changes the wallpaper; the caption follows the
// local time, and the countdown still falls due when asked.
TEST_F(TimeAndFolder, WallClockJumpsLeaveTheCountdownAlone)
{
    writeSolidBmp(pics.filePath("one.bmp"), qRgb(40, 90, 160));
    // Daylight saving's jumps come by themselves a few seconds after the
    // program sees `before`; the program starts a minute earlier, the clock
    // is put forward once it runs. NTP's step back comes within seconds of the
    // start, before the clock has gone on by as much.
    const struct {
        const char* what;
        QDateTime before;  // UTC, set once the program runs
        int lead;          // seconds from the program's start to `before`
        double correction;  // seconds, written once the caption shows `shows`
        QString shows, then;
    } jumps[] = {
        {"spring forward", QDateTime(QDate(2027, 3, 28), QTime(0, 59, 57), Qt::UTC), 60, 0, "AM 01:5", "AM 03:00:0"},
        {"autumn back", QDateTime(QDate(2027, 10, 31), QTime(0, 59, 57), Qt::UTC), 60, 0, "AM 02:5", "AM 02:00:0"},
        {"NTP's correction", QDateTime(QDate(2027, 6, 15), QTime(10, 0, 5), Qt::UTC), 0, -30, "PM 12:0", "AM 11:5"},
    };
    for (const auto& j : jumps) {
        SCOPED_TRACE(j.what);
        wallClock.set(j.before.addSecs(-j.lead));
        const auto previous = x.rootPixmap("_XROOTPMAP_ID");
        start(previous);
        const auto first = x.rootPixmap("_XROOTPMAP_ID");

        if (j.lead != 0)
            wallClock.set(j.before);
        ASSERT_TRUE(captionShows(j.shows)) << "caption " << captionTime().toStdString();
        if (j.correction != 0)
            wallClock.shift(j.correction);
        ASSERT_TRUE(captionShows(j.then)) << "caption " << captionTime().toStdString();
        waitTicks(2);
        EXPECT_EQ(x.rootPixmap("_XROOTPMAP_ID"), first) << "changed at " << captionTime().toStdString();

        forceDue();
        EXPECT_TRUE(waitUntil([&] { return x.rootPixmap("_XROOTPMAP_ID") != first; })) << "never fell due";
        app.closeFromOutside(window);
    }
}

// Files removed while the program runs: each timed change takes one that is
// left; with none left it says so once on standard error, and a file added
// since is not taken until the folder is chosen again.
TEST_F(TimeAndFolder, RemovedFilesAreNotChosenAndNoneLeftIsSaidOnce)
{
    const QRgb colours[] = {qRgb(200, 30, 30),  qRgb(30, 200, 30),  qRgb(30, 30, 200),
                            qRgb(200, 200, 30), qRgb(30, 200, 200), qRgb(200, 30, 200)};
    for (int i = 0; i < 6; ++i)
        writeSolidBmp(pics.filePath(QString("p%1.bmp").arg(i)), colours[i]);
    wallClock.set(QDateTime(QDate(2027, 6, 15), QTime(10, 0, 0), Qt::UTC));
    start(x.rootPixmap("_XROOTPMAP_ID"));
    const auto corner = [&] { return x.rootPixel(x.rootWidth() - 3, x.rootHeight() - 3).value_or(0); };
    ASSERT_TRUE(waitUntil([&] { return corner() != 0; }));

    // Keep one file that is not on the desktop now.
    int kept = 0;
    while ((colours[kept] & 0xFFFFFF) == corner())
        ++kept;
    for (int i = 0; i < 6; ++i) {
        if (i != kept) {
            ASSERT_TRUE(QFile::remove(pics.filePath(QString("p%1.bmp").arg(i))));
        }
    }
    for (int cycle = 0; cycle < 3; ++cycle) {
        const auto before = x.rootPixmap("_XROOTPMAP_ID");
        forceDue();
        EXPECT_TRUE(waitUntil([&] {
            return x.rootPixmap("_XROOTPMAP_ID") != before && corner() == (colours[kept] & 0xFFFFFF);
        })) << "cycle " << cycle << ": the root shows " << std::hex << corner();
    }

    // The folder emptied, then a new file in it; two timed changes.
    ASSERT_TRUE(QFile::remove(pics.filePath(QString("p%1.bmp").arg(kept))));
    writeSolidBmp(pics.filePath("new.bmp"), qRgb(90, 90, 90));
    const auto last = x.rootPixmap("_XROOTPMAP_ID");
    for (int cycle = 0; cycle < 2; ++cycle) {
        forceDue();
        waitTicks(3);
    }
    EXPECT_EQ(x.rootPixmap("_XROOTPMAP_ID"), last);
    app.closeFromOutside(window);
    const std::string err = QString::fromLocal8Bit(app.process.readAllStandardError()).toStdString();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(pics.path().toStdString()), std::string::npos) << err;
}

}  // namespace
