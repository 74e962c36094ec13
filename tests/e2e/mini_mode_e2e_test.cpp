// SPDX-License-Identifier: MIT
// Mini mode of the real program, driven with real pointer and keyboard events
// on the test's own Xvfb with openbox: entering it, dragging the strip,
// leaving it, and coming back in it after a restart.

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "core/conversions.h"
#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

// "CPU" (Label4_0) and the gauge (SSPanel1), in the window's pixels; on the
// gauge, left of its first tick mark (Label6_0 at 540 twips in the panel).
const QPoint kCpuLabel = centreOf(36, 216, 912, 192);
const QPoint kGauge = centreOf(36, 36, 504, 156);

QStringList moveTo(uint32_t window, QPoint at)
{
    return {"mousemove", "--window", QString::number(window), QString::number(at.x()), QString::number(at.y())};
}

QStringList moveTo(QPoint onRoot) { return {"mousemove", QString::number(onRoot.x()), QString::number(onRoot.y())}; }

class MiniMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.connected()) << "no X server";
        ASSERT_TRUE(config.isValid() && pics.isValid());
        writeSolidBmp(pics.filePath("one.bmp"), qRgb(40, 90, 160));
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The gauge shows in the timed mode; the long interval keeps the
        // wallpaper still.
        ini.write("[Tapisto]\nPathName=" + pics.path().toUtf8() +
                  "\nIntervalTime=1200\nMode_Flag=1\nPosX=1500\nPosY=1200\nConfFlag=0\nIconFlag=0\n");
    }

    // Starts the program and returns its main window once it is up.
    uint32_t start()
    {
        if (!app.start())
            return 0;
        uint32_t w = 0;
        waitUntil([&] {
            const auto clients = x.clientsOf(program.processId());
            return !clients.empty() && (w = clients.front());
        });
        return w;
    }

    void closeFromOutside(uint32_t w) { app.closeFromOutside(w); }

    bool frameless(uint32_t w)
    {
        const auto e = x.frameExtents(w);
        return !e || std::all_of(e->begin(), e->end(), [](int v) { return v == 0; });
    }

    bool isMini(uint32_t w) { return frameless(w) && x.outerRect(w).size() == QSize(156, 17); }

    // Framed with the clock caption, 63 px high outside and, when given, that wide.
    bool isCompact(uint32_t w, int width = 0)
    {
        const std::string t = x.title(w);
        const std::string tail = "\u3000Tapisto";
        const QRect outer = x.outerRect(w);
        return !frameless(w) && outer.height() == 63 && (!width || outer.width() == width) && t.size() > tail.size() &&
               t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
    }

    void enterMini(uint32_t w)
    {
        xdotool(QStringList{"keydown", "shift"} + moveTo(w, kCpuLabel) + QStringList{"click", "1", "keyup", "shift"});
    }

    // Drags the strip by its gauge with the left button, in `steps` motions,
    // checking the outer corner follows each; returns where the corner ended.
    QPoint dragBy(uint32_t w, QPoint by, int steps)
    {
        xdotool(moveTo(w, kGauge));
        const QPoint grab = x.pointer(), corner = x.outerRect(w).topLeft();
        xdotool({"mousedown", "1"});
        for (int i = 1; i <= steps; ++i) {
            const QPoint step = by * i / steps;
            xdotool(moveTo(grab + step));
            if (!waitUntil([&] { return x.outerRect(w).topLeft() == corner + step; })) {
                ADD_FAILURE() << "step " << i << ": corner at " << x.outerRect(w).x() << "," << x.outerRect(w).y()
                              << ", pointer moved by " << step.x() << "," << step.y() << " from "
                              << corner.x() << "," << corner.y();
                break;
            }
        }
        xdotool({"mouseup", "1"});
        return x.outerRect(w).topLeft();
    }

    QString iniPath() const { return app.iniPath(); }

    X11Probe x;
    ProgramUnderTest app;
    QTemporaryDir& config = app.config;
    QProcess& program = app.process;
    QTemporaryDir pics;
};

TEST_F(MiniMode, ShiftClickShrinksDragMovesDoubleClickRestoresAndRestartKeepsIt)
{
    uint32_t w = start();
    ASSERT_TRUE(w) << "no window of the program";
    ASSERT_TRUE(waitUntil([&] { return isCompact(w); }))
        << "title \"" << x.title(w) << "\" outer " << x.outerRect(w).width() << "x" << x.outerRect(w).height();
    const QPoint home = x.outerRect(w).topLeft();

    enterMini(w);
    ASSERT_TRUE(waitUntil([&] { return isMini(w); }))
        << "title \"" << x.title(w) << "\" outer " << x.outerRect(w).width() << "x" << x.outerRect(w).height()
        << (frameless(w) ? "" : " framed");
    // What a window list or pager shows: the caption is gone, not replaced.
    EXPECT_EQ(x.title(w), "");
    EXPECT_EQ(x.outerRect(w).topLeft(), home);

    const QPoint moved = dragBy(w, QPoint(120, 70), 6);
    EXPECT_EQ(moved, home + QPoint(120, 70));

    // The pointer is still on the gauge.
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(waitUntil([&] { return isCompact(w, 194); }))
        << "title \"" << x.title(w) << "\" outer " << x.outerRect(w).width() << "x" << x.outerRect(w).height()
        << (frameless(w) ? " frameless" : "");
    EXPECT_EQ(x.outerRect(w).topLeft(), moved);

    enterMini(w);
    ASSERT_TRUE(waitUntil([&] { return isMini(w); }));
    const QPoint parked = dragBy(w, QPoint(-60, 90), 5);
    EXPECT_EQ(parked, moved + QPoint(-60, 90));
    closeFromOutside(w);
    {
        QSettings saved(iniPath(), QSettings::IniFormat);
        EXPECT_EQ(saved.value("Tapisto/IconFlag").toString(), "1");
        EXPECT_EQ(saved.value("Tapisto/PosX").toInt(), parked.x() * 15);
        EXPECT_EQ(saved.value("Tapisto/PosY").toInt(), parked.y() * 15);
    }

    w = start();
    ASSERT_TRUE(w) << "no window of the program after the restart";
    EXPECT_TRUE(waitUntil([&] { return isMini(w) && x.outerRect(w).topLeft() == parked; }))
        << "title \"" << x.title(w) << "\" outer " << x.outerRect(w).x() << "," << x.outerRect(w).y() << " "
        << x.outerRect(w).width() << "x" << x.outerRect(w).height() << (frameless(w) ? "" : " framed");
    EXPECT_EQ(x.title(w), "");
    closeFromOutside(w);
}

}  // namespace
