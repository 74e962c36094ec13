// SPDX-License-Identifier: MIT
// Plasma for real: Debian's plasmashell on an Xvfb of the test's own, in the
// private session bus and temporary HOME its main set up, drawing with Qt
// Quick's software renderer; the screen's pixels show whether our change took.

#include "desktop_test_support.h"
#include "real_desktop.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace tapisto {
namespace {

using namespace test;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Ends `pid` (asked first, then told), and waits for it.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!eventually([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds(10))) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

class RealPlasma : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access("/usr/bin/plasmashell", X_OK) != 0)
            GTEST_SKIP() << "plasmashell is not installed (Debian: plasma-workspace)";
        if (!fs::exists("/usr/share/plasma/shells/org.kde.plasma.desktop"))
            GTEST_SKIP() << "Plasma's desktop shell is not installed (Debian: plasma-desktop)";
        if (!onPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(inPrivateSession()) << "plasmashell must only ever see the test's own bus and HOME";
        startX();
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start:\n" << readAll(dir_ / "xvfb.log");

        // Services Plasma starts through the bus (the activity manager, the
        // shortcuts daemon, kded) must reach this X server, nothing else.
        const QString display = QString::fromStdString(display_);
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage env = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "UpdateActivationEnvironment");
        env.setArguments({QVariant::fromValue(QMap<QString, QString>{{"DISPLAY", display},
                                                                     {"QT_QPA_PLATFORM", "xcb"},
                                                                     {"QT_QUICK_BACKEND", "software"},
                                                                     {"QT_XCB_GL_INTEGRATION", "none"},
                                                                     {"DBUS_SYSTEM_BUS_ADDRESS", noSystemBus()}})});
        ASSERT_EQ(QDBusConnection::sessionBus().call(env).type(), QDBusMessage::ReplyMessage);

        // Made before fork: the child of a threaded process only calls what
        // is safe there.
        const std::string logPath = dir_ / "plasmashell.log";
        const std::string systemBus = noSystemBus().toStdString();
        std::fflush(nullptr);
        shell_ = ::fork();
        if (shell_ == 0) {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed midway leaves no shell behind
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::setenv("DISPLAY", display_.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("QT_QUICK_BACKEND", "software", 1);
            ::setenv("QT_XCB_GL_INTEGRATION", "none", 1);
            ::setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
            ::setenv("KDE_SESSION_VERSION", "5", 1);
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus.c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::execl("/usr/bin/plasmashell", "plasmashell", "--no-respawn", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(shell_, 0);
        // Ready once its desktop containment is loaded: a script then sees it.
        const bool ready = eventually([&] { return evaluate("print(desktops().length)") == "1"; },
                                      std::chrono::seconds(90));
        ASSERT_TRUE(ready) << "plasmashell did not load its desktop; its log:\n"
                           << readAll(dir_ / "plasmashell.log");
    }

    void TearDown() override
    {
        if (shell_ > 0)
            ::kill(-shell_, SIGTERM);  // its own helpers too
        stop(shell_);
        endBusServices();
        if (x_)
            xcb_disconnect(x_);
        stop(xvfb_);
    }

    // The system bus is the machine's: Plasma asks it about disks, power and
    // networks, which a test has no business reaching.
    QString noSystemBus() const { return QString::fromStdString("unix:path=" + (dir_ / "no-system-bus")); }

    // What a desktop script printed; empty when the shell did not answer.
    static std::string evaluate(const QString& script)
    {
        QDBusMessage call = QDBusMessage::createMethodCall("org.kde.plasmashell", "/PlasmaShell",
                                                           "org.kde.PlasmaShell", "evaluateScript");
        call.setArguments({script});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().toString().trimmed().toStdString();
    }

    std::unique_ptr<DesktopBackend> backend() const
    {
        DesktopBackendOptions o;
        o.stateDir = dir_ / "state";
        o.runtimeDir = dir_ / "runtime";
        return makeDesktopBackend(DesktopKind::Plasma, o);
    }

    // Whether every pixel of the screen's top half (above any panel) is
    // `colour`, give or take the renderer's rounding.
    bool topHalfIs(QRgb colour)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(x_,
                                xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, kWidth, kHeight / 2,
                                              ~0u),
                                nullptr),
            &std::free);
        if (!image || xcb_get_image_data_length(image.get()) < kWidth * (kHeight / 2) * 4)
            return false;
        const uint8_t* p = xcb_get_image_data(image.get());
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        for (int i = 0; i < kWidth * (kHeight / 2); ++i, p += 4) {
            if (!near(p[2], qRed(colour)) || !near(p[1], qGreen(colour)) || !near(p[0], qBlue(colour)))
                return false;
        }
        return true;
    }

    TempDir dir_;

private:
    // What the bus started for Plasma (the activity manager, kded, the
    // notifications stand-by) ends with the test rather than at the
    // session's close, asked first, then told.
    static void endBusServices()
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        const auto daemon = bus.interface()->servicePid("org.freedesktop.DBus");
        if (!daemon.isValid() || daemon.value() == 0)
            return;
        const pid_t busPid = static_cast<pid_t>(daemon.value());
        for (const pid_t pid : test::descendantsOf(busPid))
            ::kill(pid, SIGTERM);
        if (!eventually([&] { return test::descendantsOf(busPid).empty(); }, std::chrono::seconds(10))) {
            for (const pid_t pid : test::descendantsOf(busPid))
                ::kill(pid, SIGKILL);
        }
    }

    void startX()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        const std::string logPath = dir_ / "xvfb.log";
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        std::fflush(nullptr);
        xvfb_ = ::fork();
        if (xvfb_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The copy on 5 must outlive exec; dup2 onto itself would keep
            // close-on-exec set.
            if (fds[1] == 5)
                ::fcntl(5, F_SETFD, 0);
            else
                ::dup2(fds[1], 5);
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "5", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        std::string num;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            num += c;
        ::close(fds[0]);
        if (num.empty())
            return;
        x_ = xcb_connect((":" + num).c_str(), nullptr);
        if (xcb_connection_has_error(x_))
            return;
        display_ = ":" + num;
    }

    pid_t xvfb_ = -1;
    pid_t shell_ = -1;
    xcb_connection_t* x_ = nullptr;
    std::string display_;
};

// Two changes from one path whose picture changed in between: the desktop
// shows each, so the fresh name given each time makes Plasma load it again.
TEST_F(RealPlasma, TheDesktopShowsEachPicture)
{
    const std::string picture = dir_ / "picture.bmp";
    const auto desktop = backend();
    for (const QRgb colour : {qRgb(32, 192, 64), qRgb(200, 40, 90)}) {
        EXPECT_TRUE(setAndSee(
            *desktop, picture, colour, [&](QRgb c) { return topHalfIs(c); },
            [&] { return "plasmashell's log:\n" + readAll(dir_ / "plasmashell.log"); }, std::chrono::seconds(30)));
    }
}

}  // namespace
}  // namespace tapisto
