// SPDX-License-Identifier: MIT
#pragma once

// Real Wayland compositors of the test's own: sway nested in a private Xvfb
// (its X11 back end gives the seat a real pointer, which xdotool on that
// Xvfb drives; a headless sway has no pointer at all), and GNOME Shell
// headless with its virtual monitor. Each runs in a process group of its
// own that goes with the object.

#include <sys/types.h>

#include <optional>
#include <string>

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tapisto::testing {

// A process group started by fork and exec, ended with its group.
class Group {
public:
    Group() = default;
    ~Group() { stop(); }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // As `user` (a name, "" for the test's own) with exactly `env`.
    bool start(const QStringList& argv, const QProcessEnvironment& env, const QString& log,
               const QString& user = {});
    void stop();
    bool running() const;
    pid_t pid() const { return pid_; }
    // Stops the whole group (SIGSTOP) or lets it go on (SIGCONT).
    void pause(bool stopped);

private:
    pid_t pid_ = -1;
};

// Waits (bounded) until a process group uses next to no CPU.
void quiet(pid_t group, int timeoutMs = 10000);

// A private Xvfb, for a compositor's X11 back end to draw into.
class HostXvfb {
public:
    bool start(const QString& folder, int width, int height);
    QString display() const { return display_; }
    // xdotool on this server: real pointer input for the compositor.
    void xdotool(const QStringList& args) const;

private:
    Group server_;
    QString display_;
};

class Sway {
public:
    Sway() = default;
    // Empty when sway can start here, else why not; `config` adds lines to
    // its configuration.
    QString start(bool xwayland, int width = 1280, int height = 800, const QString& config = {});

    // What a client of this sway runs with (WAYLAND_DISPLAY, SWAYSOCK, and
    // with XWayland DISPLAY).
    QProcessEnvironment clientEnvironment() const;
    QString xDisplay() const { return xDisplay_; }
    HostXvfb& host() { return host_; }

    QString msg(const QStringList& args) const;
    // A compositor that reads nothing for a while, as a loaded one does.
    void pause(bool stopped) { sway_.pause(stopped); }
    // The view of `pid` in sway's tree, or an empty object.
    QJsonObject viewOf(qint64 pid) const;
    static QRect rectOf(const QJsonObject& view);
    // The pids of the floating views in stacking order, bottom first.
    QList<qint64> floatingStack() const;

private:
    QTemporaryDir dir_;
    HostXvfb host_;
    Group sway_;
    QString runtime_, ipc_, wayland_, xDisplay_;
};

class GnomeShell {
public:
    // Empty when it came up, else why not: headless on Wayland with
    // XWayland, or (x11) as the window manager and compositor of an Xvfb of
    // its own, as a GNOME on Xorg session has it.
    QString start(int width = 1280, int height = 800, bool x11 = false);
    QProcessEnvironment clientEnvironment() const;
    QString xDisplay() const { return xDisplay_; }
    QString xAuthority() const { return xAuthority_; }

private:
    QTemporaryDir dir_;
    HostXvfb host_;
    Group systemBus_;
    Group sessionBusDaemon_;
    Group shell_;
    QString sessionBus_;
    QString runtime_, waylandName_, xDisplay_, xAuthority_;
    bool x11_ = false;
};

// Plasma's window manager, kwin_x11, on an Xvfb of its own with a session
// bus of its own, drawing its Breeze frames without compositing.
class KWin {
public:
    // Empty when it came up, else why not.
    QString start(int width = 1280, int height = 800);
    QProcessEnvironment clientEnvironment() const;
    QString xDisplay() const { return host_.display(); }

private:
    QTemporaryDir dir_;
    HostXvfb host_;
    Group sessionBusDaemon_;
    Group kwin_;
    QString sessionBus_;
};

// Plasma's compositor, kwin_wayland, headless (--virtual) with XWayland, a
// session bus of its own. Debian's binary carries cap_sys_resource, which
// root in a container may not take: a copy without it runs.
class KWinWayland {
public:
    // Empty when it came up, else why not.
    QString start(int width = 1280, int height = 800);
    // A client of its XWayland.
    QProcessEnvironment clientEnvironment() const;
    QString xDisplay() const { return xDisplay_; }

private:
    QTemporaryDir dir_;
    Group sessionBusDaemon_;
    Group kwin_;
    QString sessionBus_, xDisplay_, xAuthority_;
};

// Settings of the test's own for the program, and the program itself.
class WaylandProgram {
public:
    // With a runtime folder of its own unless `env` names one.
    explicit WaylandProgram(QProcessEnvironment env);
    ~WaylandProgram();

    void writeSettings(const QStringList& keyValues);
    QString setting(const QString& key) const;
    bool start();
    qint64 pid() const;
    // Until it has done its start-up (bounded): next to no CPU for a while.
    void waitUntilQuiet(int timeoutMs = 10000);
    // Ends by itself within the deadline; its exit code, or nothing.
    std::optional<int> waitForEnd(int ms = 10000);
    QByteArray standardError();
    // Whether the process mapped this Qt platform plugin (e.g. "libqxcb").
    bool mapped(const char* library) const;

private:
    QTemporaryDir config_, runtime_;
    QProcessEnvironment env_;
    struct Process;
    Process* p_;
};

}  // namespace tapisto::testing
