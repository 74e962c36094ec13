// SPDX-License-Identifier: MIT
// The real program in Wayland sessions of real compositors: sway with and
// without XWayland, and GNOME Shell 43 headless with XWayland. Where X11 is
// there the program runs on it; where it is not it runs natively, leaves the
// placing to the compositor and says so once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <memory>
#include <vector>

#include "compositors.h"
#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

// The gauge's inside, in the strip's own pixels: where a drag begins.
const QPoint kOnTheGauge(20, 7);
// The middle of "CPU" (36, 216, 912 x 192 twips) in the window's pixels.
const QPoint kOnCpu(32, 20);

struct Free {
    void operator()(void* p) const { std::free(p); }
};

// A plain window of the test's own on an X server: "a newer window".
class XWindow {
public:
    XWindow(const QString& display, QRect where)
    {
        c_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c_))
            return;
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        w_ = xcb_generate_id(c_);
        const uint32_t values[] = {s->white_pixel};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w_, s->root, int16_t(where.x()), int16_t(where.y()),
                          uint16_t(where.width()), uint16_t(where.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_BACK_PIXEL, values);
        // A dialog: sway floats it beside the program's window, as it floats
        // the program's.
        const uint32_t type = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w_, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
        xcb_map_window(c_, w_);
        xcb_flush(c_);
    }
    ~XWindow()
    {
        if (c_)
            xcb_disconnect(c_);
    }
    uint32_t id() const { return w_; }

    // The manager's stacking order, bottom first.
    std::vector<uint32_t> stacking()
    {
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        std::unique_ptr<xcb_get_property_reply_t, Free> r(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, s->root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 1024),
            nullptr));
        if (!r || r->format != 32)
            return {};
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
    }

private:
    uint32_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, Free> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : 0;
    }
    xcb_connection_t* c_ = nullptr;
    uint32_t w_ = 0;
};

// A drag with the left button from `from` by (dx, dy): one pixel first,
// which is where a compositor's move takes over, then in steps.
QStringList dragArgs(QPoint from, int dx, int dy)
{
    QStringList a{"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown", "1",
                  "sleep", "0.2", "mousemove", QString::number(from.x() + 1), QString::number(from.y() + 1),
                  "sleep", "0.3"};
    for (int i = 1; i <= 5; ++i)
        a << "mousemove" << QString::number(from.x() + dx * i / 5) << QString::number(from.y() + dy * i / 5)
          << "sleep" << "0.05";
    a << "sleep" << "0.2" << "mouseup" << "1";
    return a;
}

int countOf(const QByteArray& text, const QByteArray& what)
{
    int n = 0;
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1))
        ++n;
    return n;
}

const QByteArray kNativeNotice = "native Wayland session";

// --- sway ---------------------------------------------------------------

class SwaySession : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const QString why = sway.start(GetParam());
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // The program's view once it has stopped changing (the strip is made
    // and placed after the first show).
    QJsonObject viewOf(const WaylandProgram& p)
    {
        QJsonObject v;
        QRect last;
        auto since = std::chrono::steady_clock::now();
        waitUntil([&] {
            v = sway.viewOf(p.pid());
            const QRect r = Sway::rectOf(v);
            const auto now = std::chrono::steady_clock::now();
            if (v.isEmpty() || r != last) {
                last = r;
                since = now;
                return false;
            }
            return now - since >= std::chrono::milliseconds(500);
        });
        return v;
    }

    Sway sway;
};

TEST_P(SwaySession, TheStripDragsItsCornerIsSavedAndACloseEndsIt)
{
    const bool xwayland = GetParam();
    WaylandProgram p(sway.clientEnvironment());
    p.writeSettings({"PosX", "1500", "PosY", "1500", "IconFlag", "1", "ConfFlag", "1"});
    ASSERT_TRUE(p.start());
    const QJsonObject view = viewOf(p);
    ASSERT_FALSE(view.isEmpty()) << "no window of the program";
    EXPECT_EQ(view.value("shell").toString(), xwayland ? "xwayland" : "xdg_shell");
    EXPECT_EQ(p.mapped("libqxcb.so"), xwayland);
    EXPECT_EQ(p.mapped("libqwayland"), !xwayland);
    const QRect before = Sway::rectOf(view);
    const QJsonObject geometry = view.value("geometry").toObject();
    std::printf("sway%s: the strip is %d x %d\n", xwayland ? " with XWayland" : "", geometry.value("width").toInt(),
                geometry.value("height").toInt());
    // sway centres a floating window whatever it asks for (sway 1.7).
    std::printf("sway%s: the window asked for (100, 100) and is at (%d, %d)\n", xwayland ? " with XWayland" : "",
                before.x(), before.y());
    RecordProperty("placed_at", QStringLiteral("%1,%2").arg(before.x()).arg(before.y()).toStdString());

    // The compositor's own move, on X11 as on Wayland: sway refuses the
    // program's own moves. The press must find the start-up done: the strip
    // has its size from its first map, so the view stops changing before
    // the program has finished starting.
    p.waitUntilQuiet();
    sway.host().xdotool(dragArgs(before.topLeft() + kOnTheGauge, 120, 70));
    // sway's move follows the pointer from when it takes over: at the first
    // pixel, or (through XWayland, a round trip later) by the next step
    // of 24 x 14; within a pixel (the nested back end scales the host's
    // pointer).
    QRect after;
    const auto followed = [&] {
        const QPoint moved = after.topLeft() - before.topLeft();
        return moved.x() >= 119 - 24 - 1 && moved.x() <= 120 && moved.y() >= 69 - 14 - 1 && moved.y() <= 70;
    };
    EXPECT_TRUE(waitUntil([&] {
        after = Sway::rectOf(sway.viewOf(p.pid()));
        return followed();
    }, 5000)) << "at (" << after.x() << ", " << after.y() << ")";

    sway.msg({QStringLiteral("[pid=%1] kill").arg(p.pid())});
    EXPECT_EQ(p.waitForEnd(), std::optional<int>(0)) << "not ended cleanly by the close";
    if (xwayland) {
        // On X11 the program knows where it is: the dropped corner is saved.
        EXPECT_EQ(p.setting("PosX"), QString::number(after.x() * 15));
        EXPECT_EQ(p.setting("PosY"), QString::number(after.y() * 15));
    }
    EXPECT_EQ(p.setting("IntervalTime"), "10") << "saved on the close";
    const QByteArray err = p.standardError();
    EXPECT_EQ(countOf(err, kNativeNotice), xwayland ? 0 : 1) << err.constData();
}

TEST_P(SwaySession, AUserChoiceOfPluginWins)
{
    // The user's own QT_QPA_PLATFORM, even where XWayland is there.
    QProcessEnvironment env = sway.clientEnvironment();
    env.insert("QT_QPA_PLATFORM", "wayland");
    WaylandProgram p(env);
    ASSERT_TRUE(p.start());
    const QJsonObject view = viewOf(p);
    ASSERT_FALSE(view.isEmpty());
    EXPECT_EQ(view.value("shell").toString(), "xdg_shell");
    sway.msg({QStringLiteral("[pid=%1] kill").arg(p.pid())});
    EXPECT_EQ(p.waitForEnd(), std::optional<int>(0));
    EXPECT_EQ(countOf(p.standardError(), kNativeNotice), 1);
}

TEST_P(SwaySession, ASecondStartHandsItsTokenToTheFirstAndGoes)
{
    // Both starts share the runtime folder, as one user's session does.
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    QProcessEnvironment env = sway.clientEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    WaylandProgram first(env);
    ASSERT_TRUE(first.start());
    ASSERT_FALSE(viewOf(first).isEmpty());
    // A token sway never issued: the first asks with it and sway says no;
    // nothing may hang or end on it.
    env.insert("XDG_ACTIVATION_TOKEN", "not-issued-by-sway");
    WaylandProgram second(env);
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForEnd(), std::optional<int>(0)) << second.standardError().toStdString();
    EXPECT_TRUE(sway.viewOf(second.pid()).isEmpty()) << "the second start showed a window";
    EXPECT_FALSE(first.waitForEnd(300).has_value()) << "the first ended";
    sway.msg({QStringLiteral("[pid=%1] kill").arg(first.pid())});
    EXPECT_EQ(first.waitForEnd(), std::optional<int>(0));
}

// A native Wayland client has no stacking of its own to ask for.
class SwayWithXWayland : public SwaySession {};

TEST_P(SwayWithXWayland, StackingWithConfFlagAgainstANewerWindow)
{
    WaylandProgram p(sway.clientEnvironment());
    p.writeSettings({"ConfFlag", "1"});
    ASSERT_TRUE(p.start());
    const QJsonObject view = viewOf(p);
    ASSERT_FALSE(view.isEmpty());
    // Compact from the first map: sway drops a resize that comes right
    // after it now and then, and the window kept the size it was built with.
    // sway draws its title outside the X window and tells no frame.
    const QJsonObject geometry = view.value("geometry").toObject();
    EXPECT_EQ(QSize(geometry.value("width").toInt(), geometry.value("height").toInt()), QSize(190, 63));
    XWindow newer(sway.xDisplay(), Sway::rectOf(view).adjusted(-20, -20, 20, 20));
    const qint64 self = QCoreApplication::applicationPid();
    ASSERT_TRUE(waitUntil([&] { return sway.floatingStack().contains(self); }, 5000));
    // sway 1.7 has no always-on-top for any client: the newer window is
    // raised over the program. Recorded, not required.
    const QList<qint64> stack = sway.floatingStack();
    const bool above = stack.indexOf(p.pid()) > stack.indexOf(self);
    std::printf("sway with XWayland: ConfFlag=1 %s the newer window\n", above ? "stays above" : "goes below");
    RecordProperty("above_newer_window", above ? "yes" : "no");
    sway.msg({QStringLiteral("[pid=%1] kill").arg(p.pid())});
    EXPECT_EQ(p.waitForEnd(), std::optional<int>(0));
}

// sway gives every floating window at least its floating_minimum_size (75 x
// 50 by default), whatever its size hints or type say: the strip keeps its
// 156 x 17 pixels only under a lower one, as the README tells the user.
TEST(SwayStrip, KeepsItsSizeUnderALowerFloatingMinimum)
{
    Sway sway;
    const QString why = sway.start(true, 1280, 800, "floating_minimum_size 150 x 15\n");
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    WaylandProgram p(sway.clientEnvironment());
    p.writeSettings({"IconFlag", "1"});
    ASSERT_TRUE(p.start());
    QSize size;
    EXPECT_TRUE(waitUntil([&] {
        const QJsonObject g = sway.viewOf(p.pid()).value("geometry").toObject();
        size = QSize(g.value("width").toInt(), g.value("height").toInt());
        return size == QSize(156, 17);
    }, 5000)) << size.width() << " x " << size.height();
    sway.msg({QStringLiteral("[pid=%1] kill").arg(p.pid())});
    EXPECT_EQ(p.waitForEnd(), std::optional<int>(0));
}

// What only a native Wayland client meets.
class SwayWaylandOnly : public SwaySession {};

TEST_P(SwayWaylandOnly, AHeldPressOutlastsACompositorThatReadsNothing)
{
    // The strip is pressed and held without moving while sway reads
    // nothing for a few seconds, as a loaded machine makes it: the program
    // must not queue requests on its connection all that while (a full
    // buffer ends a Wayland client), and a close afterwards still saves.
    // (An X11 connection waits on a full buffer instead.)
    WaylandProgram p(sway.clientEnvironment());
    p.writeSettings({"IconFlag", "1"});
    ASSERT_TRUE(p.start());
    const QJsonObject view = viewOf(p);
    ASSERT_FALSE(view.isEmpty()) << "no window of the program";
    const QPoint on = Sway::rectOf(view).topLeft() + kOnTheGauge;
    sway.host().xdotool({"mousemove", QString::number(on.x()), QString::number(on.y()), "sleep", "0.3",
                         "mousedown", "1", "sleep", "0.5"});
    struct Resume {
        Sway& s;
        ~Resume() { s.pause(false); }
    } resume{sway};
    sway.pause(true);
    EXPECT_FALSE(p.waitForEnd(4000).has_value()) << "ended while sway read nothing: " << p.standardError().constData();
    sway.pause(false);
    sway.host().xdotool({"mouseup", "1"});
    ASSERT_FALSE(viewOf(p).isEmpty()) << "the window went";
    sway.msg({QStringLiteral("[pid=%1] kill").arg(p.pid())});
    EXPECT_EQ(p.waitForEnd(), std::optional<int>(0)) << "not ended cleanly by the close";
    EXPECT_EQ(p.setting("IntervalTime"), "10") << "saved on the close";
}

INSTANTIATE_TEST_SUITE_P(Sway, SwaySession, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithXWayland" : "WaylandOnly"; });
INSTANTIATE_TEST_SUITE_P(Sway, SwayWithXWayland, ::testing::Values(true));
INSTANTIATE_TEST_SUITE_P(Sway, SwayWaylandOnly, ::testing::Values(false));

// --- GNOME Shell ----------------------------------------------------------

class GnomeSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString why = shell.start();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // The probe and xdotool talk to the shell's XWayland.
        ::setenv("DISPLAY", shell.xDisplay().toLocal8Bit().constData(), 1);
        ::setenv("XAUTHORITY", shell.xAuthority().toLocal8Bit().constData(), 1);
        probe = std::make_unique<X11Probe>();
        ASSERT_TRUE(probe->connected());
    }

    uint32_t windowOf(const WaylandProgram& p)
    {
        uint32_t w = 0;
        waitUntil([&] {
            const auto clients = probe->clientsOf(p.pid());
            w = clients.empty() ? 0 : clients.front();
            return w != 0 && probe->viewable(w) && probe->frameExtents(w).has_value();
        });
        return w;
    }

    void closeFromOutside(WaylandProgram& p, uint32_t window)
    {
        QProcess::execute("wmctrl", {"-i", "-c", "0x" + QString::number(window, 16)});
        EXPECT_EQ(p.waitForEnd(), std::optional<int>(0)) << "not ended cleanly by the close";
    }

    GnomeShell shell;
    std::unique_ptr<X11Probe> probe;
};

TEST_F(GnomeSession, TheStoredCornerIsWhereTheWindowAppearsAndStaysAboveANewerOne)
{
    WaylandProgram p(shell.clientEnvironment());
    p.writeSettings({"PosX", "1500", "PosY", "2250", "ConfFlag", "1"});
    ASSERT_TRUE(p.start());
    const uint32_t w = windowOf(p);
    ASSERT_NE(w, 0u) << "no window of the program";
    EXPECT_TRUE(p.mapped("libqxcb.so")) << "not on X11 through XWayland";
    EXPECT_TRUE(waitUntil([&] { return probe->outerRect(w).topLeft() == QPoint(100, 150); }, 5000))
        << "outer corner at (" << probe->outerRect(w).x() << ", " << probe->outerRect(w).y() << ")";
    EXPECT_TRUE(waitUntil([&] { return probe->hasState(w, "_NET_WM_STATE_ABOVE"); }, 5000));
    // mutter's title bar is taller than the classic frame: the window grows
    // by the excess and the client keeps the 38 px the classic frame leaves.
    const std::vector<int> frame = probe->frameExtents(w).value_or(std::vector<int>{0, 0, 0, 0});
    EXPECT_GT(frame[2] + frame[3], 25) << "not a taller frame";
    EXPECT_EQ(probe->clientRect(w).height(), 38) << "frame " << frame[2] << " + " << frame[3];

    XWindow newer(shell.xDisplay(), probe->outerRect(w).adjusted(-40, -40, 40, 40));
    ASSERT_TRUE(waitUntil([&] {
        const auto s = newer.stacking();
        return std::find(s.begin(), s.end(), newer.id()) != s.end();
    }, 5000)) << "the newer window was not managed";
    const auto stack = newer.stacking();
    const auto at = [&](uint32_t id) { return std::find(stack.begin(), stack.end(), id) - stack.begin(); };
    EXPECT_GT(at(w), at(newer.id())) << "the newer window went above";
    closeFromOutside(p, w);
    EXPECT_EQ(p.setting("PosX"), "1500");
    EXPECT_EQ(p.setting("PosY"), "2250");
}

TEST_F(GnomeSession, TheStripFollowsADragAndItsDroppedCornerIsSaved)
{
    WaylandProgram p(shell.clientEnvironment());
    p.writeSettings({"PosX", "1500", "PosY", "2250"});
    ASSERT_TRUE(p.start());
    const uint32_t w = windowOf(p);
    ASSERT_NE(w, 0u) << "no window of the program";
    p.waitUntilQuiet();  // the clicks must find the start-up done
    QProcessEnvironment env = shell.clientEnvironment();
    const auto xdotool = [&](const QStringList& args) {
        QProcess xdo;
        xdo.setProcessEnvironment(env);
        xdo.start("xdotool", args);
        xdo.waitForFinished(10000);
    };
    // Shift with a click on "CPU" shrinks the window to the strip.
    const QPoint cpu = probe->clientRect(w).topLeft() + kOnCpu;
    xdotool({"mousemove", QString::number(cpu.x()), QString::number(cpu.y()), "keydown", "shift", "click", "1",
             "keyup", "shift"});
    ASSERT_TRUE(waitUntil([&] { return probe->clientRect(w).height() < 20; }, 5000)) << "no strip";
    // The strip has no frame: its outer corner is its client's. (mutter
    // leaves the old _NET_FRAME_EXTENTS on a window it takes the frame from.)
    ASSERT_TRUE(waitUntil([&] { return probe->clientRect(w).topLeft() == QPoint(100, 150); }, 5000))
        << "corner at (" << probe->clientRect(w).x() << ", " << probe->clientRect(w).y() << ")";
    const QRect before = probe->clientRect(w);
    // XTest on XWayland: the program reads the pointer from the X server.
    xdotool(dragArgs(before.topLeft() + kOnTheGauge, 150, 90));
    QRect after;
    EXPECT_TRUE(waitUntil([&] {
        after = probe->clientRect(w);
        return after.topLeft() == QPoint(250, 240);
    }, 5000)) << "at (" << after.x() << ", " << after.y() << ")";
    closeFromOutside(p, w);
    EXPECT_EQ(p.setting("PosX"), QString::number(after.x() * 15));
    EXPECT_EQ(p.setting("PosY"), QString::number(after.y() * 15));
}

}  // namespace
