// SPDX-License-Identifier: MIT
// Starts the real program on the test's own Xvfb with openbox, checks what it
// put on the root window, closes it from outside and reads what it saved.

#include <chrono>
#include <functional>
#include <thread>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

// The window manager's close of every window the process owns, as
// `wmctrl -c` does it.
bool closeFromOutside(qint64 pid)
{
    QString id;
    waitUntil([&] {
        for (const QString& line : run("wmctrl", {"-l", "-p"}).split('\n')) {
            const QStringList f = line.simplified().split(' ');
            if (f.size() >= 3 && f[2] == QString::number(pid)) {
                id = f[0];
                return true;
            }
        }
        return false;
    });
    if (id.isEmpty())
        return false;
    run("wmctrl", {"-i", "-c", id});
    return true;
}

class StartupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.connected()) << "no X server";
        ASSERT_TRUE(config.isValid());
    }

    void start() { ASSERT_TRUE(app.start()); }

    void closeAndWait()
    {
        ASSERT_TRUE(closeFromOutside(program.processId())) << "no window of the program";
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    QString iniPath() const { return app.iniPath(); }

    X11Probe x;
    ProgramUnderTest app;
    QTemporaryDir& config = app.config;
    QProcess& program = app.process;
};

TEST_F(StartupEndToEnd, StoredFolderReachesTheRootAndCloseSavesTheSettings)
{
    QTemporaryDir pics;
    const QRgb colours[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200)};
    writeSolidBmp(pics.filePath("red.bmp"), colours[0]);
    writeSolidBmp(pics.filePath("green.BMP"), colours[1]);
    writeSolidBmp(pics.filePath("blue $(x); #%.bmp"), colours[2]);
    {
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Other]\nkeep=me\n\n[Tapisto]\nPathName=" + pics.path().toUtf8() +
                  "\nIntervalTime=10\nMode_Flag=0\nPosX=1500\nPosY=1200\nConfFlag=0\nIconFlag=0\n");
    }
    const auto before = x.rootPixmap("_XROOTPMAP_ID");

    start();
    uint32_t shown = 0;
    const bool changed = waitUntil([&] {
        const auto pixmap = x.rootPixmap("_XROOTPMAP_ID");
        if (!pixmap || pixmap == before)
            return false;
        const auto pixel = x.rootPixel(x.rootWidth() - 3, x.rootHeight() - 3);
        shown = pixel.value_or(0);
        return pixel && (*pixel == (colours[0] & 0xFFFFFF) || *pixel == (colours[1] & 0xFFFFFF) ||
                         *pixel == (colours[2] & 0xFFFFFF));
    });
    EXPECT_TRUE(changed) << "root shows " << std::hex << shown;
    EXPECT_EQ(x.rootPixmap("_XROOTPMAP_ID"), x.rootPixmap("ESETROOT_PMAP_ID"));

    closeAndWait();
    QSettings saved(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Tapisto/PathName").toString(), pics.path());
    EXPECT_EQ(saved.value("Tapisto/IntervalTime").toString(), "10");
    EXPECT_EQ(saved.value("Tapisto/Mode_Flag").toString(), "0");
    EXPECT_EQ(saved.value("Tapisto/PosX").toString(), "1500");
    EXPECT_EQ(saved.value("Tapisto/PosY").toString(), "1200");
    EXPECT_EQ(saved.value("Tapisto/ConfFlag").toString(), "0");
    EXPECT_EQ(saved.value("Tapisto/IconFlag").toString(), "0");
    EXPECT_EQ(saved.value("Other/keep").toString(), "me");
}

TEST_F(StartupEndToEnd, FirstRunShowsTheProgramsOwnSamplesAndSavesItsFolder)
{
    const auto before = x.rootPixmap("_XROOTPMAP_ID");
    start();
    EXPECT_TRUE(waitUntil([&] {
        const auto pixmap = x.rootPixmap("_XROOTPMAP_ID");
        return pixmap && pixmap != before;
    }));
    // A sample is a gradient with the name on it: not a flat colour.
    const auto a = x.rootPixel(2, 2), b = x.rootPixel(x.rootWidth() - 3, x.rootHeight() - 3);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);

    closeAndWait();
    QSettings saved(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(QDir(saved.value("Tapisto/PathName").toString()).canonicalPath(),
              QDir(TAPISTO_EXE_DIR).canonicalPath());
    EXPECT_EQ(saved.value("Tapisto/IntervalTime").toString(), "10");
    EXPECT_EQ(saved.value("Tapisto/Mode_Flag").toString(), "1");
    EXPECT_EQ(saved.value("Tapisto/PosX").toString(), "100");
}

TEST_F(StartupEndToEnd, AToolWindowOnTopAtItsStoredCorner)
{
    {
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPosX=1500\nPosY=1200\nConfFlag=1\nMode_Flag=0\n");
    }
    start();
    uint32_t window = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = x.clientsOf(program.processId());
        window = clients.empty() ? 0 : clients.front();
        return window && x.hasState(window, "_NET_WM_STATE_ABOVE");
    })) << "never above the others";
    EXPECT_TRUE(x.hasState(window, "_NET_WM_STATE_SKIP_TASKBAR"));
    // Border and title, moved and closed only: no minimise or maximise box.
    EXPECT_EQ(x.motifHints(window), (std::vector<uint32_t>{0x3, 0x24, 0xA}));
    // The stored edges are the outer frame's corner; 940 twips tall outside, a
    // client 2844 twips (190 px) wide inside openbox's 1-pixel sides.
    EXPECT_TRUE(waitUntil([&] { return x.outerRect(window) == QRect(100, 80, 192, 63); }))
        << "outer " << x.outerRect(window).x() << "," << x.outerRect(window).y() << " "
        << x.outerRect(window).width() << "x" << x.outerRect(window).height();
    closeAndWait();
}

// A high-DPI screen (Xft.dpi 192, device pixel ratio 2): the frame the
// window manager reports in device pixels must not be taken off twice, so the
// window keeps its 940-twip outer height, twice as many device pixels.
TEST_F(StartupEndToEnd, OnAHighDpiScreenTheCompactWindowKeepsItsHeight)
{
    QProcess xrdb;
    xrdb.start("xrdb", {"-merge"});
    ASSERT_TRUE(xrdb.waitForStarted(5000));
    xrdb.write("Xft.dpi: 192\n");
    xrdb.closeWriteChannel();
    ASSERT_TRUE(xrdb.waitForFinished(5000));
    struct Undo {
        ~Undo() { run("xrdb", {"-remove"}); }
    } undo;
    {
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPosX=1500\nPosY=1200\nConfFlag=0\nMode_Flag=0\n");
    }
    start();
    uint32_t window = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = x.clientsOf(program.processId());
        window = clients.empty() ? 0 : clients.front();
        return window && x.frameExtents(window);
    }));
    // 940 / 15 * 2 = 125.3 device pixels outside; the client is what the
    // frame leaves of them.
    EXPECT_TRUE(waitUntil([&] { return std::abs(x.outerRect(window).height() - 125) <= 1; }))
        << "outer height " << x.outerRect(window).height() << ", client " << x.clientRect(window).height();
    // The window now appears at its height, before the program has placed it.
    EXPECT_TRUE(waitUntil([&] { return x.outerRect(window).topLeft() == QPoint(200, 160); }))
        << "the stored corner, in device pixels: " << x.outerRect(window).x() << "," << x.outerRect(window).y();
    closeAndWait();
}

}  // namespace
