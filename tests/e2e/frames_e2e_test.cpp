// SPDX-License-Identifier: MIT
// The real program under the window managers of the desktops people run,
// whose title bars are taller than the classic tool window's frame (25 px at
// 96 DPI): GNOME Shell on X11 (mutter) and Plasma's kwin_x11, each on an
// Xvfb of its own, and kwin_wayland headless with XWayland. The client area
// keeps what the classic frame leaves (565 twips compact, 2925 expanded) and
// the frame's excess goes onto the outer height; a close from outside ends
// the program, saved.

#include <gtest/gtest.h>

#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "compositors.h"
#include "e2e_support.h"
#include "x11_probe.h"

using namespace tapisto::testing;

namespace {

// What the classic frame leaves of 940 and 3300 twips, at 15 twips a pixel.
constexpr int kCompactClient = 38;   // 565 twips
constexpr int kExpandedClient = 195;  // 2925 twips
// The middle of "設定" (2340, 36, 480 x 228 twips) in the window's pixels.
const QPoint kOnSettings(172, 10);

class Session {
public:
    virtual ~Session() = default;
    virtual QString start() = 0;
    virtual QProcessEnvironment clientEnvironment() const = 0;
    virtual QString xDisplay() const = 0;
};

class GnomeX11 : public Session {
public:
    QString start() override { return shell.start(1280, 800, true); }
    QProcessEnvironment clientEnvironment() const override { return shell.clientEnvironment(); }
    QString xDisplay() const override { return shell.xDisplay(); }
    GnomeShell shell;
};

class KWinX11 : public Session {
public:
    QString start() override { return kwin.start(); }
    QProcessEnvironment clientEnvironment() const override { return kwin.clientEnvironment(); }
    QString xDisplay() const override { return kwin.xDisplay(); }
    KWin kwin;
};

class KWinOnWayland : public Session {
public:
    QString start() override { return kwin.start(); }
    QProcessEnvironment clientEnvironment() const override { return kwin.clientEnvironment(); }
    QString xDisplay() const override { return kwin.xDisplay(); }
    KWinWayland kwin;
};

class Framed : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const std::string name = GetParam();
        if (name == "GnomeShell")
            session = std::make_unique<GnomeX11>();
        else if (name == "KWin")
            session = std::make_unique<KWinX11>();
        else
            session = std::make_unique<KWinOnWayland>();
        const QString why = session->start();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // The probe and xdotool talk to the session's X server.
        ::setenv("DISPLAY", session->xDisplay().toLocal8Bit().constData(), 1);
        const QString auth = session->clientEnvironment().value("XAUTHORITY");
        if (auth.isEmpty())
            ::unsetenv("XAUTHORITY");
        else
            ::setenv("XAUTHORITY", auth.toLocal8Bit().constData(), 1);
        probe = std::make_unique<X11Probe>();
        ASSERT_TRUE(probe->connected());
    }

    std::unique_ptr<Session> session;
    std::unique_ptr<X11Probe> probe;
};

TEST_P(Framed, TheFrameGrowsTheWindowNotTheCutAndACloseFromOutsideEndsIt)
{
    WaylandProgram p(session->clientEnvironment());
    p.writeSettings({"PosX", "1500", "PosY", "1500"});
    ASSERT_TRUE(p.start());
    uint32_t w = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto clients = probe->clientsOf(p.pid());
        w = clients.empty() ? 0 : clients.front();
        return w != 0 && probe->viewable(w) && probe->frameExtents(w).has_value();
    })) << "no framed window of the program";
    p.waitUntilQuiet();
    const std::vector<int> frame = probe->frameExtents(w).value();
    const int frameHeight = frame[2] + frame[3];
    std::printf("%s: frame %d, %d, %d, %d\n", GetParam(), frame[0], frame[1], frame[2], frame[3]);
    ASSERT_GT(frameHeight, 25) << "not a frame taller than the classic one";

    // The top block whole: the client no lower than the classic frame leaves
    // it (KWin may keep a client at least as tall as its own frame).
    const QRect compact = probe->clientRect(w);
    EXPECT_GE(compact.height(), kCompactClient);
    EXPECT_LE(compact.height(), std::max(kCompactClient, frameHeight));
    std::printf("%s: compact client %d, outer %d\n", GetParam(), compact.height(), compact.height() + frameHeight);

    // "設定" expands it: the version banner's box within the client.
    const QPoint settings = compact.topLeft() + kOnSettings;
    xdotool({"mousemove", QString::number(settings.x()), QString::number(settings.y()), "click", "1"});
    EXPECT_TRUE(waitUntil([&] { return probe->clientRect(w).height() == kExpandedClient; }, 5000))
        << "expanded client " << probe->clientRect(w).height();
    std::printf("%s: expanded client %d, outer %d\n", GetParam(), probe->clientRect(w).height(),
                probe->clientRect(w).height() + frameHeight);

    // The task manager's close, Alt+F4, a logout: _NET_CLOSE_WINDOW.
    QProcess::execute("wmctrl", {"-i", "-c", "0x" + QString::number(w, 16)});
    EXPECT_EQ(p.waitForEnd(), std::optional<int>(0)) << "not ended by the close from outside";
    EXPECT_EQ(p.setting("IntervalTime"), "10") << "not saved on the close";
}

INSTANTIATE_TEST_SUITE_P(Desktops, Framed, ::testing::Values("GnomeShell", "KWin", "KWinWayland"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
