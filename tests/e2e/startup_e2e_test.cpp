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

// Screens of 120, 144 and 192 DPI (Xft.dpi): twips become the screen's own
// pixels once, half to even, as on Windows: the outer corner and the compact
// window's 940-twip outer height, with the frame the window manager reports
// in those pixels taken off once.
TEST_F(StartupEndToEnd, OnAHighDpiScreenTheCompactWindowKeepsItsHeight)
{
    struct Undo {
        ~Undo() { run("xrdb", {"-remove"}); }
    } undo;
    struct Case {
        int dpi;
        QPoint corner;  // PosX 1500, PosY 1200
        int height;     // 940 twips
    };
    const Case cases[] = {{120, {125, 100}, 78}, {144, {150, 120}, 94}, {192, {200, 160}, 125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
        QProcess xrdb;
        xrdb.start("xrdb", {"-merge"});
        ASSERT_TRUE(xrdb.waitForStarted(5000));
        xrdb.write(QString("Xft.dpi: %1\n").arg(c.dpi).toUtf8());
        xrdb.closeWriteChannel();
        ASSERT_TRUE(xrdb.waitForFinished(5000));
        {
            QFile ini(iniPath());
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write("[Tapisto]\nPosX=1500\nPosY=1200\nConfFlag=0\nMode_Flag=0\n");
        }
        start();
        uint32_t window = 0;
        ASSERT_TRUE(waitUntil([&] {
            const auto clients = x.clientsOf(program.processId());
            window = clients.empty() ? 0 : clients.front();
            return window && x.frameExtents(window) && x.outerRect(window).height() < 200;
        }));
        EXPECT_TRUE(waitUntil([&] { return x.outerRect(window).height() == c.height; }))
            << "outer height " << x.outerRect(window).height() << ", client " << x.clientRect(window).height();
        // The window appears at its start-up size before the program has
        // moved it to its corner.
        EXPECT_TRUE(waitUntil([&] { return x.outerRect(window).topLeft() == c.corner; }))
            << "the stored corner: " << x.outerRect(window).x() << "," << x.outerRect(window).y();
        if (c.dpi == 120) {
            // "設定" opens the panel: 3300 twips outside. "参照" in it opens
            // the chooser: a client of 4956 x 3804 twips. (12 twips a pixel.)
            const auto click = [&](uint32_t w, int xTwips, int yTwips) {
                xdotool({"mousemove", "--window", QString::number(w), QString::number(xTwips / 12),
                         QString::number(yTwips / 12), "click", "1"});
            };
            click(window, 2340 + 240, 36 + 114);
            EXPECT_TRUE(waitUntil([&] { return x.outerRect(window).height() == 275; }))
                << "expanded: outer height " << x.outerRect(window).height();
            click(window, 36 + 2160 + 258, 756 + 216 + 150);
            QRect chooser;
            uint32_t chooserWindow = 0;
            EXPECT_TRUE(waitUntil([&] {
                for (uint32_t w : x.clientsOf(program.processId()))
                    if (w != window && x.viewable(w)) {
                        chooserWindow = w;
                        chooser = x.clientRect(w);
                    }
                return chooser.size() == QSize(413, 317);
            })) << "chooser's client " << chooser.width() << " x " << chooser.height();
            if (chooserWindow) {
                run("wmctrl", {"-i", "-c", QString::number(chooserWindow)});
                ASSERT_TRUE(waitUntil([&] { return !x.viewable(chooserWindow); }));
            }
        }
        closeAndWait();
        QSettings saved(iniPath(), QSettings::IniFormat);
        EXPECT_EQ(saved.value("Tapisto/PosX").toString(), "1500");
        EXPECT_EQ(saved.value("Tapisto/PosY").toString(), "1200");
    }
}

// RandR monitors on the test's one screen, taken away again at the end.
class Monitors {
public:
    Monitors& add(const QString& name, QRect r, const QString& output)
    {
        const QString geometry = QString("%1/%2x%3/%4+%5+%6")
                                     .arg(r.width()).arg(r.width() / 4).arg(r.height()).arg(r.height() / 4)
                                     .arg(r.x()).arg(r.y());
        ok_ = ok_ && QProcess::execute("xrandr", {"--setmonitor", name, geometry, output}) == 0;
        names_.push_back(name);
        return *this;
    }
    bool remove(const QString& name)
    {
        names_.removeAll(name);
        return QProcess::execute("xrandr", {"--delmonitor", name}) == 0;
    }
    bool ok() const { return ok_; }
    ~Monitors()
    {
        for (const QString& name : names_)
            QProcess::execute("xrandr", {"--delmonitor", name});
    }

private:
    QStringList names_;
    bool ok_ = true;
};

// The Xvfb screen (1280 x 800) as two monitors, the right one lower, with a
// gap above it that no monitor shows.
const QRect kLeftMonitor(0, 0, 800, 800), kRightMonitor(800, 200, 480, 600);

// A stored position where too little of the window shows on every monitor
// (less than 40 x 17 pixels) is pulled the least way onto the nearest one;
// one the user can reach stays exact.
TEST_F(StartupEndToEnd, AStoredPositionOutOfReachIsPulledOntoTheNearestMonitor)
{
    Monitors monitors;
    ASSERT_TRUE(monitors.add("left", kLeftMonitor, "screen").add("right", kRightMonitor, "none").ok());
    struct Case {
        int posX, posY;
        bool pulled;
        int x, y;  // the outer corner when it stays, its x when pulled
    };
    const Case cases[] = {
        {60000, 30000, true, 1280 - 192, 0},    // 4000, 2000: far below and right
        {18615, 4500, true, 1280 - 192, 300},   // 39 pixels of it on the right monitor
        {18600, 4500, false, 1240, 300},        // 40 of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PosX=" << c.posX << " PosY=" << c.posY);
        {
            QFile ini(iniPath());
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(QString("[Tapisto]\nPosX=%1\nPosY=%2\nConfFlag=0\nMode_Flag=0\n")
                          .arg(c.posX).arg(c.posY).toUtf8());
        }
        start();
        uint32_t window = 0;
        ASSERT_TRUE(waitUntil([&] {
            const auto clients = x.clientsOf(program.processId());
            window = clients.empty() ? 0 : clients.front();
            return window && x.viewable(window) && x.outerRect(window).height() == 63;
        }));
        // The window appears at its start-up size before the program moves
        // it: what counts is where it comes to rest.
        const auto placed = [&](const QRect& o) {
            if (!c.pulled)
                return o.topLeft() == QPoint(c.x, c.y);
            return o.x() == c.x && kRightMonitor.contains(o) && (!c.y || o.y() == c.y);
        };
        EXPECT_TRUE(waitUntil([&] { return placed(x.outerRect(window)); }))
            << "outer corner " << x.outerRect(window).x() << "," << x.outerRect(window).y();
        const QRect outer = x.outerRect(window);
        closeAndWait();
        // Where it was put is what is kept.
        QSettings saved(iniPath(), QSettings::IniFormat);
        EXPECT_EQ(saved.value("Tapisto/PosX").toString(), QString::number(outer.x() * 15));
        EXPECT_EQ(saved.value("Tapisto/PosY").toString(), QString::number(outer.y() * 15));
    }
}

// The monitor under the window goes: the window comes onto the one left.
TEST_F(StartupEndToEnd, AMonitorRemovedUnderTheWindowLeavesItOnAnother)
{
    Monitors monitors;
    ASSERT_TRUE(monitors.add("left", kLeftMonitor, "screen").add("right", kRightMonitor, "none").ok());
    {
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Tapisto]\nPosX=16500\nPosY=6000\nConfFlag=0\nMode_Flag=0\n");  // 1100, 400
    }
    start();
    uint32_t window = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = x.clientsOf(program.processId());
        window = clients.empty() ? 0 : clients.front();
        return window && x.outerRect(window) == QRect(1100, 400, 192, 63);
    }));
    ASSERT_TRUE(monitors.remove("right"));
    EXPECT_TRUE(waitUntil([&] { return x.outerRect(window) == QRect(800 - 192, 400, 192, 63); }))
        << "outer " << x.outerRect(window).x() << "," << x.outerRect(window).y();
    closeAndWait();
}

}  // namespace
