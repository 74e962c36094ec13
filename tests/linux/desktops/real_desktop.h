// SPDX-License-Identifier: MIT
#pragma once
// A real desktop on an Xvfb of the test's own, inside the private session bus
// and temporary HOME its main set up: each of the desktop's components in a
// process group of its own, ended by the group; the services the bus starts
// for it ended with the test; the screen's pixels read back from the server.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QRect>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace tapisto::test {

// The live processes below `ancestor`, however deep.
inline std::vector<pid_t> descendantsOf(pid_t ancestor)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (const ProcStat& p : allProcStats())
        if (p.state != 'Z')
            parents.emplace_back(p.pid, p.ppid);
    std::vector<pid_t> out{ancestor};
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (const auto& [pid, ppid] : parents) {
            if (ppid == out[i])
                out.push_back(pid);
        }
    }
    out.erase(out.begin());
    return out;
}

using Environment = std::map<std::string, std::string>;

class RealDesktop : public ::testing::Test {
protected:
    // Whether each of `programs` is installed; the test is skipped naming
    // the package otherwise.
    static bool installed(std::initializer_list<std::pair<const char*, const char*>> programs, std::string* why)
    {
        for (const auto& [program, package] : programs) {
            if (!onPath(program)) {
                *why = std::string(program) + " is not installed (Debian: " + package + ")";
                return false;
            }
        }
        return true;
    }

    // An Xvfb of `screens` (width x height each, side by side through
    // Xinerama when more than one) and the environment every component gets.
    void startX(int width, int height, int screens = 1)
    {
        ASSERT_TRUE(inPrivateSession()) << "a desktop must only ever see the test's own bus and HOME";
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const std::string logPath = dir_ / "xvfb.log";
        std::vector<std::string> args{"Xvfb", "-displayfd", "5"};
        for (int i = 0; i < screens; ++i) {
            args.insert(args.end(), {"-screen", std::to_string(i),
                                     std::to_string(width) + "x" + std::to_string(height) + "x24"});
        }
        if (screens > 1)
            args.push_back("+xinerama");
        args.insert(args.end(), {"-nolisten", "tcp", "-noreset"});
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::fflush(nullptr);
        xvfb_ = ::fork();
        if (xvfb_ == 0) {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (fds[1] == 5)
                ::fcntl(5, F_SETFD, 0);
            else
                ::dup2(fds[1], 5);
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 2);
            ::execvp("Xvfb", argv.data());
            _exit(127);
        }
        ::close(fds[1]);
        std::string num;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            num += c;
        ::close(fds[0]);
        ASSERT_FALSE(num.empty()) << "Xvfb did not start:\n" << readAll(logPath);
        display_ = ":" + num;
        x_ = xcb_connect(display_.c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(x_));
        width_ = width * screens;
        height_ = height;
        ::setenv("DISPLAY", display_.c_str(), 1);  // the back ends' process sees this X server too
        env_ = {{"DISPLAY", display_},
                {"NO_AT_BRIDGE", "1"},
                {"GTK_A11Y", "none"},
                {"GSETTINGS_BACKEND", "dconf"},
                {"GDK_BACKEND", "x11"},
                {"QT_QPA_PLATFORM", "xcb"},
                {"LIBGL_ALWAYS_SOFTWARE", "1"},
                {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir_ / "no-system-bus")}};
    }

    // Services the bus starts (dconf, xfconfd, gvfs) take the bus daemon's
    // environment, not their client's: they get the component's too.
    void shareWithBusServices(const Environment& extra = {})
    {
        Environment all = env_;
        for (const auto& [k, v] : extra)
            all[k] = v;
        QMap<QString, QString> map;
        for (const auto& [k, v] : all)
            map.insert(QString::fromStdString(k), QString::fromStdString(v));
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "UpdateActivationEnvironment");
        call.setArguments({QVariant::fromValue(map)});
        ASSERT_EQ(QDBusConnection::sessionBus().call(call).type(), QDBusMessage::ReplyMessage);
    }

    // A second private bus daemon to stand for the system bus (the shells'
    // login-manager code wants one; the machine's is none of a test's
    // business).
    void startSystemBus()
    {
        const std::string socket = dir_ / "system-bus";
        const std::string config = dir_ / "system-bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>system</type><listen>unix:path="
                              << socket
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        start("system-bus", {"dbus-daemon", "--nofork", "--nosyslog", "--config-file=" + config});
        ASSERT_TRUE(eventually([&] { return fs::exists(socket); })) << readAll(dir_ / "system-bus.log");
        env_["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + socket;
    }

    // Starts `argv` in a process group of its own with the components'
    // environment and `extra`, its output in <name>.log.
    pid_t start(const std::string& name, const std::vector<std::string>& args, const Environment& extra = {})
    {
        Environment all = env_;
        for (const auto& [k, v] : extra)
            all[k] = v;
        // Made before fork: the child of a threaded process only calls what
        // is safe there.
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!all.count(entry.substr(0, entry.find('='))))
                envText.push_back(entry);
        }
        for (const auto& [k, v] : all)
            envText.push_back(k + "=" + v);
        std::vector<char*> envp, argv;
        for (auto& e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argsCopy = args;
        for (auto& a : argsCopy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string logPath = dir_ / (name + ".log");
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed midway leaves nothing behind
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (pid > 0)
            groups_.push_back({name, pid});
        return pid;
    }

    // Ends the group `pid` leads (asked first, then told) and waits for it.
    void end(pid_t pid)
    {
        if (pid <= 0)
            return;
        ::kill(-pid, SIGTERM);
        bool reaped = false;  // or waited for already
        const auto gone = [&] {
            if (!reaped) {
                const pid_t w = ::waitpid(pid, nullptr, WNOHANG);
                reaped = w == pid || (w < 0 && errno == ECHILD);
            }
            return reaped && !groupAlive(pid);
        };
        if (!eventually(gone, std::chrono::seconds(5))) {
            ::kill(-pid, SIGKILL);
            if (!reaped)
                ::waitpid(pid, nullptr, 0);
            eventually([&] { return !groupAlive(pid); }, std::chrono::seconds(2));
        }
        groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.second == pid; }),
                      groups_.end());
    }

    // Runs `args` to its end (a tool such as gsettings or xdotool), with the
    // components' environment.
    int run(const std::vector<std::string>& args, const Environment& extra = {})
    {
        const pid_t pid = start("tools", args, extra);
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
            return -1;
        groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.second == pid; }),
                      groups_.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // openbox as the window manager, once it manages the screen: a desktop
    // window mapped before that can be left unmanaged or stacked wrong.
    void startOpenbox()
    {
        start("openbox", {"openbox", "--sm-disable"});
        const auto wmCheck = [&] {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
            xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
                x_, xcb_intern_atom(x_, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
            if (!atom)
                return false;
            xcb_get_property_reply_t* prop = xcb_get_property_reply(
                x_, xcb_get_property(x_, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool set = prop && xcb_get_property_value_length(prop) == 4;
            std::free(prop);
            std::free(atom);
            return set;
        };
        ASSERT_TRUE(eventually(wmCheck)) << logs();
    }

    static bool nameOnBus(const char* name)
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.isConnected() && bus.interface()->isServiceRegistered(QString::fromLatin1(name)).value();
    }

    void TearDown() override
    {
        while (!groups_.empty())
            end(groups_.back().second);
        endBusServices();
        if (x_)
            xcb_disconnect(x_);
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
        }
    }

    // The screen's pixels in `area` (root coordinates) as 0xRRGGBB, row by
    // row; empty when the server would not give them (a window mapping just
    // then can make GetImage fail with BadMatch).
    std::vector<uint32_t> pixels(const QRect& area)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(x_,
                                xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(area.x()),
                                              int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()),
                                              ~0u),
                                nullptr),
            &std::free);
        std::vector<uint32_t> out;
        if (!image || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
            return out;
        const uint8_t* p = xcb_get_image_data(image.get());
        for (int i = 0; i < area.width() * area.height(); ++i, p += 4)
            out.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        return out;
    }

    // Whether every pixel of `area` is `colour`, give or take a renderer's
    // rounding.
    bool areaIs(const QRect& area, QRgb colour)
    {
        const auto px = pixels(area);
        if (px.empty())
            return false;
        const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        return std::all_of(px.begin(), px.end(), [&](uint32_t p) {
            return near(int(p >> 16 & 0xff), qRed(colour)) && near(int(p >> 8 & 0xff), qGreen(colour)) &&
                   near(int(p & 0xff), qBlue(colour));
        });
    }

    // What the screen shows at its centre, for a failure's message.
    std::string centre()
    {
        const auto px = pixels(QRect(width_ / 2, height_ / 2, 1, 1));
        char text[16] = "none";
        if (!px.empty())
            std::snprintf(text, sizeof text, "#%06x", px.front());
        return text;
    }

    // Every component's log, for a failure's message.
    std::string logs() const
    {
        std::string out;
        for (const auto& e : fs::directory_iterator(dir_.path())) {
            if (e.path().extension() == ".log")
                out += "--- " + e.path().filename().string() + "\n" + readAll(e.path()).substr(0, 4000);
        }
        return out;
    }

    // setAndSee() with `area` of the screen showing the colour.
    testing::AssertionResult setAndSee(DesktopBackend& desktop, const std::string& picture, QRgb colour,
                                       const QRect& area)
    {
        return tapisto::test::setAndSee(
            desktop, picture, colour, [&](QRgb c) { return areaIs(area, c); },
            [&] { return "the screen shows " + centre() + "\n" + logs(); });
    }

    std::unique_ptr<DesktopBackend> backend(DesktopKind kind) const
    {
        DesktopBackendOptions o;
        o.stateDir = dir_ / "state";
        o.runtimeDir = dir_ / "runtime";
        return makeDesktopBackend(kind, o);
    }

    TempDir dir_;
    Environment env_;
    std::string display_;
    int width_ = 0;
    int height_ = 0;

private:
    // What the bus started for the desktop ends with the test rather than
    // at the session's close, asked first, then told.
    static void endBusServices()
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        const auto daemon = bus.interface()->servicePid("org.freedesktop.DBus");
        if (!daemon.isValid() || daemon.value() == 0)
            return;
        const pid_t busPid = static_cast<pid_t>(daemon.value());
        for (const pid_t pid : descendantsOf(busPid))
            ::kill(pid, SIGTERM);
        if (!eventually([&] { return descendantsOf(busPid).empty(); }, std::chrono::seconds(1))) {
            for (const pid_t pid : descendantsOf(busPid))
                ::kill(pid, SIGKILL);
        }
    }

    pid_t xvfb_ = -1;
    xcb_connection_t* x_ = nullptr;
    std::vector<std::pair<std::string, pid_t>> groups_;
};

}  // namespace tapisto::test
