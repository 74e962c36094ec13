// SPDX-License-Identifier: MIT
#include "compositors.h"

#include "tests/support/proc_stat.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <memory>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tapisto::testing {
namespace {

// Polls done every 20 ms until it holds or the time is up, then asks once more, so a condition met
// during the last sleep still counts and done runs at least once even with ms at 0. Callers let
// done fill in captured variables, so it must bear being called repeatedly.
bool eventually(const std::function<bool()>& done, int ms = 15000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A session bus of the test's own in `dir`, in a group that ends with it;
// its address in `address`. Empty, or why it did not come up.
QString startSessionBus(Group& daemon, const QString& dir, const QProcessEnvironment& env, QString* address)
{
    *address = "unix:path=" + dir + "/session_bus";
    // With --nofork the daemon stays the process that Group forked, so its pid also names the
    // process group that stop() signals.
    if (!daemon.start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + *address}, env,
                      dir + "/session_bus.log"))
        return QStringLiteral("the private session bus did not start");
    // A successful start() says only that the fork worked. The socket file is the sign that the
    // daemon ran and bound its address.
    if (!eventually([&] { return QFile::exists(dir + "/session_bus"); }, 5000))
        return QStringLiteral("the private session bus did not come up");
    return {};
}

// A missing or unreadable file gives an empty array, which lets the polling loops treat "not
// written yet" and "still empty" alike.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString onPath(const QString& tool) { return QStandardPaths::findExecutable(tool); }

// sway refuses to run as root; a test run as root runs it as "nobody".
QString compositorUser() { return ::geteuid() == 0 ? QStringLiteral("nobody") : QString(); }

// An empty user means no change of user is wanted and counts as success. Only the path itself
// changes owner, not what a folder already holds, and an unknown user gives false.
bool giveTo(const QString& user, const QString& path)
{
    if (user.isEmpty())
        return true;
    const passwd* pw = ::getpwnam(user.toLocal8Bit().constData());
    return pw && ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0;
}

// The CPU time, in clock ticks, of every process of a group.
long long groupCpu(pid_t group)
{
    long long ticks = 0;
    // Matching on the process group takes in helpers the leader has started, unless they moved to
    // a group of their own. A process that ends drops out of the sum, so the total can also go
    // down between two calls.
    for (const test::ProcStat& p : test::allProcStats())
        if (p.pgrp == group)
            ticks += p.cpuTicks;
    return ticks;
}

// Whether a window manager has said who it is on `display`
// (_NET_SUPPORTING_WM_CHECK on the root).
bool windowManagerOn(const QString& display)
{
    // xcb_connect returns an object even when the connection fails, so the error is asked for
    // separately and xcb_disconnect runs on both paths. A new connection per call lets this be
    // polled while the server is still starting.
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    bool up = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        // The 1 asks for the atom only if it already exists, so the probe doesn't create it;
        // XCB_ATOM_NONE then means that no client has used the name yet. Replies are allocated
        // with malloc, hence free as the deleter.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr), &std::free);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> prop(
                xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
                &std::free);
            // The property holds one 32-bit window id, so a set property gives 4 bytes, and an
            // absent one or one of another type gives 0.
            up = prop && xcb_get_property_value_length(prop.get()) == 4;
        }
    }
    xcb_disconnect(c);
    return up;
}

// An X11 session's client: only this display, no Wayland, no desktop's own
// wallpaper route (the root window's does).
QProcessEnvironment x11ClientEnvironment(const QString& display, const QString& sessionBus)
{
    // Starts from the test's own environment and takes out what would lead the client to another
    // session. XAUTHORITY goes too, so a server that needs a cookie has to have it put back by the
    // caller, as KWinWayland does.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "SWAYSOCK", "XDG_CURRENT_DESKTOP",
                          "XDG_SESSION_DESKTOP", "DESKTOP_SESSION"})
        env.remove(v);
    env.insert("XDG_SESSION_TYPE", "x11");
    env.insert("DISPLAY", display);
    env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus);
    return env;
}

}  // namespace

void quiet(pid_t group, int timeoutMs)
{
    // Quiet: under 5 ticks (50 ms) of CPU in a quarter of a second.
    long long last = groupCpu(group);
    // The sleep inside the condition sets the measuring interval. With totals of 100, 140 and 143
    // ticks the differences are 40 and 3, so the second pass ends the wait. Running out of time is
    // not reported: the caller just goes on.
    eventually([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const long long now = groupCpu(group);
        const bool idle = now - last < 5;
        last = now;
        return idle;
    }, timeoutMs);
}

// Runs argv as the leader of a new session and process group, with exactly the given environment
// and both outputs in the log. True means only that the fork worked: a program that cannot be
// executed ends with 127 in the child, and callers notice it when the sign they wait for stays
// away.
bool Group::start(const QStringList& argv, const QProcessEnvironment& env, const QString& log, const QString& user)
{
    std::vector<QByteArray> args, vars;
    for (const QString& a : argv)
        args.push_back(a.toLocal8Bit());
    for (const QString& v : env.toStringList())
        vars.push_back(v.toLocal8Bit());
    // The strings and pointer arrays are built before the fork, since a child forked from a
    // process with threads should not allocate memory before exec. The pointers lead into args and
    // vars, which must stay unchanged until then.
    std::vector<char*> argp, envp;
    for (auto& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const passwd* pw = user.isEmpty() ? nullptr : ::getpwnam(user.toLocal8Bit().constData());
    if (!user.isEmpty() && !pw)
        return false;
    // The ids are copied out before the fork so that the child needs no lookup in the user
    // database. Without a user they stay 0 and unused, because the child tests pw first.
    const uid_t uid = pw ? pw->pw_uid : 0;
    const gid_t gid = pw ? pw->pw_gid : 0;
    const QByteArray logPath = QFile::encodeName(log);
    // Empties the stdio buffers, so the child doesn't inherit a copy of output the test has yet to
    // write.
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed midway leaves nothing behind
        // Opened before the change of user, so the log can be created with the test's own rights.
        // The copies dup2 makes on 1 and 2 don't carry O_CLOEXEC and survive the exec, while fd
        // itself is closed. If the open fails, the child keeps the test's outputs.
        const int fd = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        // The order matters: after setuid the process would no longer have the right to change its
        // groups. If one step fails the child leaves with 126 instead of running the program under
        // the wrong user.
        if (pw && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            _exit(126);
        ::execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    return pid_ > 0;
}

// waitpid gives 0 while the child lives. Once it has ended, this call also reaps it, and later
// calls get -1, which reads as not running as well.
bool Group::running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

void Group::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGTERM);
    // Waits up to three seconds for the leader and reaps it. Any nonzero result ends the wait,
    // including the -1 for a child that running() has already reaped. A group still paused keeps
    // SIGTERM pending, so it takes the SIGKILL path.
    if (!eventually([&] { return ::waitpid(pid_, nullptr, WNOHANG) != 0; }, 3000)) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::kill(-pid_, SIGKILL);  // whatever of the group is left
    // Makes a second stop() do nothing, so a pid the system may have given to another process is
    // not signalled.
    pid_ = -1;
}

void Group::pause(bool stopped)
{
    // The negative pid addresses the whole group, so helpers in it freeze and resume together with
    // the leader.
    if (pid_ > 0)
        ::kill(-pid_, stopped ? SIGSTOP : SIGCONT);
}

bool HostXvfb::start(const QString& folder, int width, int height)
{
    // -displayfd: the server picks a free display and tells its number.
    const QString fifo = folder + "/displayfd";
    // mkfifo fails if the name exists, so a folder serves for one start only.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return false;
    const QString screen = QStringLiteral("%1x%2x24").arg(width).arg(height);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The exec makes Xvfb take the shell's place, so the group's pid is the server's. Opening the
    // fifo for writing holds the shell back until the open below provides a reader.
    if (!server_.start({"sh", "-c", "exec Xvfb -displayfd 5 -screen 0 " + screen + " -nolisten tcp -noreset 5>" + fifo},
                       env, folder + "/xvfb.log"))
        return false;
    // O_NONBLOCK lets this open return even if the shell hasn't reached its side yet. Until there
    // is data, read gives 0 or an error, and the loop takes both as nothing so far.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QByteArray number;
    eventually([&] {
        char buffer[16];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            number.append(buffer, n);
        // The number may arrive in pieces, so only the newline shows that it is complete: "9" is
        // not accepted yet, "99" with its newline becomes ":99".
        return number.contains('\n');
    }, 10000);
    ::close(fd);
    if (!number.contains('\n'))
        return false;
    display_ = ":" + QString::fromLatin1(number.trimmed());
    return true;
}

// Blocks until the tool has finished, ten seconds at most, so keys and pointer moves sent by
// successive calls keep their order. A failure is not reported.
void HostXvfb::xdotool(const QStringList& args) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.remove("XAUTHORITY");
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
}

// Brings up sway inside the Xvfb of host_ and returns an empty string, or the reason it failed.
// The steps depend on each other: the host's display goes into sway's environment, and the runtime
// folder must belong to sway's user before sway creates its sockets there.
QString Sway::start(bool xwayland, int width, int height, const QString& config)
{
    for (const char* tool : {"sway", "swaymsg", "Xvfb", "xdotool"})
        if (onPath(tool).isEmpty())
            return QStringLiteral("%1 is not installed").arg(tool);
    if (xwayland && (onPath("Xwayland").isEmpty() || onPath("xhost").isEmpty()))
        return QStringLiteral("Xwayland or xhost is not installed");
    const QString user = compositorUser();
    if (!user.isEmpty() && !::getpwnam(user.toLocal8Bit().constData()))
        return QStringLiteral("no user to run sway as");
    const QString d = dir_.path();
    ::chmod(QFile::encodeName(d).constData(), 0755);  // the compositor's user writes its files here
    if (!host_.start(d, width, height))
        return QStringLiteral("Xvfb did not start");
    runtime_ = d + "/runtime";
    QDir().mkpath(runtime_);
    ::chmod(QFile::encodeName(runtime_).constData(), 0700);
    // The outer folder is handed over as well, because the command in sway's configuration creates
    // xdisplay there under sway's user. When the test is not root, both calls do nothing.
    if (!giveTo(user, runtime_) || !giveTo(user, d))
        return QStringLiteral("cannot hand the runtime folder to %1").arg(user);

    // The X11 back end's output is X11-1; its DISPLAY is the one to tell.
    // XWayland lets only its own user in: the test's user is let in too.
    QString conf = QStringLiteral("output X11-1 resolution %1x%2\n").arg(width).arg(height);
    // xhost runs before the echo, so once xdisplay has content the test's user has already been
    // let in. The output redirection creates the file before the text is in it, which is why the
    // wait below looks for content and not for existence.
    if (xwayland)
        conf += "xwayland enable\nexec sh -c 'xhost +si:localuser:" + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name) +
                " >/dev/null; echo $DISPLAY >" + d + "/xdisplay'\n";
    else
        conf += "xwayland disable\n";
    // The caller's lines come last, so they can override the settings above.
    conf += config;
    QFile f(d + "/sway.conf");
    if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) < 0)
        return QStringLiteral("cannot write sway's configuration");
    f.close();

    // Built from nothing instead of the test's environment, so a WAYLAND_DISPLAY or SWAYSOCK of a
    // surrounding session cannot reach sway.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", d);
    env.insert("XDG_RUNTIME_DIR", runtime_);
    env.insert("DISPLAY", host_.display());
    // The x11 back end makes sway a client of the Xvfb server, and pixman draws in software, so no
    // GPU is needed.
    env.insert("WLR_BACKENDS", "x11");
    env.insert("WLR_RENDERER", "pixman");
    if (!sway_.start({"sway", "-c", d + "/sway.conf"}, env, d + "/sway.log", user))
        return QStringLiteral("sway did not start");
    const bool up = eventually([&] {
        // Sockets are listed only with QDir::System. The names sway picks are not known
        // beforehand, so they are found by prefix; the .lock file beside the Wayland socket must
        // not be taken for it. Full paths are kept, so clients can connect without sharing this
        // runtime folder.
        for (const QString& n : QDir(runtime_).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (n.startsWith("sway-ipc."))
                ipc_ = runtime_ + "/" + n;
            else if (n.startsWith("wayland-") && !n.endsWith(".lock"))
                wayland_ = runtime_ + "/" + n;
        }
        if (xwayland)
            xDisplay_ = QString::fromLocal8Bit(readFile(d + "/xdisplay").trimmed());
        return !ipc_.isEmpty() && !wayland_.isEmpty() && (!xwayland || !xDisplay_.isEmpty());
    });
    if (!up)
        return "sway did not come up:\n" + QString::fromLocal8Bit(readFile(d + "/sway.log"));
    return {};
}

QProcessEnvironment Sway::clientEnvironment() const
{
    // The session bus address is removed and not replaced, so the client is not pointed at the
    // user's own bus. DISPLAY returns only if XWayland was started; otherwise the client has
    // Wayland alone.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                          "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(v);
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("XDG_CURRENT_DESKTOP", "sway");
    env.insert("WAYLAND_DISPLAY", wayland_);
    env.insert("SWAYSOCK", ipc_);
    if (!xDisplay_.isEmpty())
        env.insert("DISPLAY", xDisplay_);
    return env;
}

// Waits up to five seconds for the answer. If swaymsg fails the text may be empty, which viewOf
// and floatingStack then read as a tree without views.
QString Sway::msg(const QStringList& args) const
{
    QProcess p;
    p.start("swaymsg", QStringList{"-s", ipc_} + args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {

// Walks the tree depth first and takes nodes with a pid as views. The flag is passed down: a
// container found under "floating_nodes" makes the views in its own "nodes" floating too.
void collectViews(const QJsonObject& node, bool floating, QList<QPair<QJsonObject, bool>>& out)
{
    if (node.contains("pid"))
        out.append({node, floating});
    for (const auto& c : node.value("nodes").toArray())
        collectViews(c.toObject(), floating, out);
    for (const auto& c : node.value("floating_nodes").toArray())
        collectViews(c.toObject(), true, out);
}

}  // namespace

// Asks for a fresh tree on each call, so two calls can give different states. With several views
// of one pid the first in tree order wins; with none the object is empty.
QJsonObject Sway::viewOf(qint64 pid) const
{
    QList<QPair<QJsonObject, bool>> views;
    collectViews(QJsonDocument::fromJson(msg({"-t", "get_tree"}).toUtf8()).object(), false, views);
    for (const auto& [v, floating] : views)
        if (v.value("pid").toInteger() == pid)
            return v;
    return {};
}

// Missing fields read as 0, so the empty object viewOf gives for an unknown pid becomes a 0 by 0
// rectangle at the origin.
QRect Sway::rectOf(const QJsonObject& view)
{
    const QJsonObject r = view.value("rect").toObject();
    return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt());
}

QList<qint64> Sway::floatingStack() const
{
    QList<QPair<QJsonObject, bool>> views;
    collectViews(QJsonDocument::fromJson(msg({"-t", "get_tree"}).toUtf8()).object(), false, views);
    QList<qint64> out;
    for (const auto& [v, floating] : views)
        if (floating)
            out.append(v.value("pid").toInteger());
    return out;
}

// With x11 the shell manages windows on an Xvfb server; otherwise it runs headless as a Wayland
// compositor with XWayland. Both ways share the folders and the two private buses, which must be
// up before the shell because their addresses are part of its environment. Empty on success, else
// the reason.
QString GnomeShell::start(int width, int height, bool x11)
{
    x11_ = x11;
    for (const char* tool : {"gnome-shell", "dbus-daemon", x11 ? "Xvfb" : "Xwayland"})
        if (onPath(tool).isEmpty())
            return QStringLiteral("%1 is not installed").arg(tool);
    const QString d = dir_.path();
    if (x11 && !host_.start(d, width, height))
        return QStringLiteral("Xvfb did not start");
    runtime_ = d + "/runtime";
    for (const QString& sub : {runtime_, d + "/home", d + "/config"})
        QDir().mkpath(sub);
    ::chmod(QFile::encodeName(runtime_).constData(), 0700);

    // A system bus of the test's own: the shell asks it for logind,
    // accounts and the like, and goes on without them.
    const QString systemBus = "unix:path=" + d + "/system_bus";
    QProcessEnvironment busEnv;
    busEnv.insert("PATH", qEnvironmentVariable("PATH"));
    // What the buses start (dconf-service, for the program's wallpaper) keeps
    // its files in the test's folders: without a HOME it would take the
    // user's own from the password file.
    busEnv.insert("HOME", d + "/home");
    busEnv.insert("XDG_CONFIG_HOME", d + "/config");
    busEnv.insert("XDG_RUNTIME_DIR", runtime_);
    // The session configuration serves for the system bus too; the address on the command line
    // takes the place of the one it names.
    if (!systemBus_.start({"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork", "--nopidfile",
                           "--address=" + systemBus},
                          busEnv, d + "/system_bus.log"))
        return QStringLiteral("the private system bus did not start");
    if (!eventually([&] { return QFile::exists(d + "/system_bus"); }, 5000))
        return QStringLiteral("the private system bus did not come up");

    // A session bus of the test's own, which the program shares: its
    // wallpaper goes to the shell's settings as in a real session.
    if (const QString why = startSessionBus(sessionBusDaemon_, d, busEnv, &sessionBus_); !why.isEmpty())
        return why;

    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", d + "/home");
    env.insert("XDG_CONFIG_HOME", d + "/config");
    env.insert("XDG_RUNTIME_DIR", runtime_);
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus);
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    env.insert("GSETTINGS_BACKEND", "memory");  // nothing of the shell's settings lands anywhere
    env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus_);
    if (x11) {
        // insert replaces the "wayland" set above, so the shared part of the environment can stay
        // as it is.
        env.insert("XDG_SESSION_TYPE", "x11");
        env.insert("DISPLAY", host_.display());
        if (!shell_.start({"gnome-shell", "--x11", "--replace", "--sm-disable"}, env, d + "/shell.log"))
            return QStringLiteral("gnome-shell did not start");
        if (!eventually([&] { return windowManagerOn(host_.display()); }, 20000))
            return "gnome-shell did not come up:\n" + QString::fromLocal8Bit(readFile(d + "/shell.log")).right(3000);
        xDisplay_ = host_.display();
        // Escape waits until the shell has settled, since a key sent during start-up could come
        // before the overview takes input. The second wait covers the animation the key sets off.
        quiet(shell_.pid());
        // It opens in the overview; Escape leaves it for the desktop.
        host_.xdotool({"key", "Escape"});
        quiet(shell_.pid());
        return {};
    }
    // A fixed name is enough: the socket lies in this instance's own runtime folder, so parallel
    // runs don't meet.
    waylandName_ = "tapisto-test";
    if (!shell_.start({"gnome-shell", "--headless", "--wayland",
                       "--wayland-display=" + waylandName_, "--virtual-monitor",
                       QStringLiteral("%1x%2").arg(width).arg(height)},
                      env, d + "/shell.log"))
        return QStringLiteral("gnome-shell did not start");
    // The shell writes the X lock file of its XWayland display with its own pid.
    static const QRegularExpression using_(QStringLiteral("Using public X11 display (:\\d+)"));
    // Four signs must come together: the display number in the log, the authority file, the
    // Wayland socket and the X socket. The log is read anew on each pass, and values once found
    // stay in the members.
    const bool up = eventually([&] {
        const auto m = using_.match(QString::fromLocal8Bit(readFile(d + "/shell.log")));
        if (m.hasMatch())
            xDisplay_ = m.captured(1);
        // The name begins with a dot, so without QDir::Hidden the file would not be listed.
        const QStringList auth = QDir(runtime_).entryList({".mutter-Xwaylandauth.*"}, QDir::Files | QDir::Hidden);
        if (!auth.isEmpty())
            xAuthority_ = runtime_ + "/" + auth.first();
        // mid(1) drops the colon: the display ":1" has its socket at /tmp/.X11-unix/X1.
        return !xDisplay_.isEmpty() && !xAuthority_.isEmpty() && QFile::exists(runtime_ + "/" + waylandName_) &&
               QFile::exists("/tmp/.X11-unix/X" + xDisplay_.mid(1));
    }, 20000);
    if (!up)
        return "gnome-shell did not come up:\n" + QString::fromLocal8Bit(readFile(d + "/shell.log")).right(3000);
    // Drawing in software, the shell is busy for a while after it starts
    // (its start-up animation): a window shown then gets its answers late.
    quiet(shell_.pid());
    return {};
}

QProcessEnvironment GnomeShell::clientEnvironment() const
{
    if (x11_)
        return x11ClientEnvironment(xDisplay_, sessionBus_);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"QT_QPA_PLATFORM", "SWAYSOCK", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION"})
        env.remove(v);
    env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus_);
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    // A full path, because WaylandProgram gives its program another runtime folder, in which the
    // bare name would not be found.
    env.insert("WAYLAND_DISPLAY", runtime_ + "/" + waylandName_);
    env.insert("DISPLAY", xDisplay_);
    env.insert("XAUTHORITY", xAuthority_);
    return env;
}

QString KWin::start(int width, int height)
{
    for (const char* tool : {"kwin_x11", "dbus-daemon", "Xvfb", "xdotool"})
        if (onPath(tool).isEmpty())
            return QStringLiteral("%1 is not installed (Debian: kwin-x11)").arg(tool);
    const QString d = dir_.path();
    const QString runtime = d + "/runtime";
    for (const QString& sub : {runtime, d + "/home", d + "/config"})
        QDir().mkpath(sub);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    // The server must run before the bus starts: DISPLAY goes into the environment that the bus
    // daemon hands to the services it launches.
    if (!host_.start(d, width, height))
        return QStringLiteral("Xvfb did not start");
    // The services KWin asks the bus for (kglobalaccel) start in the bus
    // daemon's group, and end with it.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", d + "/home");
    env.insert("XDG_CONFIG_HOME", d + "/config");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("DISPLAY", host_.display());
    if (const QString why = startSessionBus(sessionBusDaemon_, d, env, &sessionBus_); !why.isEmpty())
        return why;
    // Added only now, since startSessionBus sets the address. The daemon itself was started
    // without it.
    env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("KWIN_COMPOSE", "N");  // frames without a GPU: no compositing
    if (!kwin_.start({"kwin_x11", "--replace"}, env, d + "/kwin.log"))
        return QStringLiteral("kwin_x11 did not start");
    // The property shows that KWin has taken charge of the display. A window mapped earlier could
    // appear without a manager and so without a frame.
    if (!eventually([&] { return windowManagerOn(host_.display()); }, 20000))
        return "kwin_x11 did not come up:\n" + QString::fromLocal8Bit(readFile(d + "/kwin.log")).right(3000);
    quiet(kwin_.pid());
    return {};
}

QProcessEnvironment KWin::clientEnvironment() const { return x11ClientEnvironment(host_.display(), sessionBus_); }

QString KWinWayland::start(int width, int height)
{
    for (const char* tool : {"kwin_wayland", "dbus-daemon", "Xwayland"})
        if (onPath(tool).isEmpty())
            return QStringLiteral("%1 is not installed (Debian: kwin-wayland)").arg(tool);
    const QString d = dir_.path();
    const QString runtime = d + "/runtime";
    for (const QString& sub : {runtime, d + "/home", d + "/config"})
        QDir().mkpath(sub);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    // A plain copy leaves the file capability behind.
    const QString kwin = d + "/kwin_wayland";
    if (!QFile::copy(onPath("kwin_wayland"), kwin))
        return QStringLiteral("cannot copy kwin_wayland");
    // KWin starts this in its session once XWayland is up: it tells the
    // test the X display.
    QFile tell(d + "/tell.sh");
    // The script writes to a temporary name and then renames it, so the poll below sees either no
    // file or both lines complete.
    if (!tell.open(QIODevice::WriteOnly) ||
        tell.write(("#!/bin/sh\nprintf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" >" + d +
                    "/xdisplay.tmp && mv " + d + "/xdisplay.tmp " + d + "/xdisplay\nexec sleep 3600\n")
                       .toUtf8()) < 0)
        return QStringLiteral("cannot write the start-up script");
    tell.close();
    // A newly written file has no execute permission, and KWin is to run this one as a program.
    tell.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", d + "/home");
    env.insert("XDG_CONFIG_HOME", d + "/config");
    env.insert("XDG_RUNTIME_DIR", runtime);
    if (const QString why = startSessionBus(sessionBusDaemon_, d, env, &sessionBus_); !why.isEmpty())
        return why;
    env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus_);
    env.insert("KWIN_COMPOSE", "Q");  // QPainter: no GPU
    if (!kwin_.start({kwin, "--virtual", "--xwayland", "--socket", "tapisto-kwin", "--width", QString::number(width),
                      "--height", QString::number(height), d + "/tell.sh"},
                     env, d + "/kwin.log"))
        return QStringLiteral("kwin_wayland did not start");
    const bool up = eventually([&] {
        // The text ":1", newline, a path, newline splits into three parts, the last one empty. A
        // file that isn't there yet gives one empty part, so the poll goes on.
        const QList<QByteArray> lines = readFile(d + "/xdisplay").split('\n');
        if (lines.isEmpty() || lines[0].isEmpty())
            return false;
        xDisplay_ = QString::fromLocal8Bit(lines[0]);
        xAuthority_ = lines.size() > 1 ? QString::fromLocal8Bit(lines[1]) : QString();
        // A known display isn't enough: KWin must also have announced itself there as window
        // manager before clients are shown.
        return windowManagerOn(xDisplay_);
    }, 20000);
    if (!up)
        return "kwin_wayland did not come up:\n" + QString::fromLocal8Bit(readFile(d + "/kwin.log")).right(3000);
    quiet(kwin_.pid());
    return {};
}

QProcessEnvironment KWinWayland::clientEnvironment() const
{
    // The program runs here as an X11 client through XWayland, with WAYLAND_DISPLAY removed. The
    // authority file is put back because the shared function takes it out.
    QProcessEnvironment env = x11ClientEnvironment(xDisplay_, sessionBus_);
    if (!xAuthority_.isEmpty())
        env.insert("XAUTHORITY", xAuthority_);
    return env;
}

struct WaylandProgram::Process {
    QProcess process;
};

// Takes the compositor's client environment and redirects the program's settings, data and runtime
// files. p_ is owned by this object and deleted in the destructor.
WaylandProgram::WaylandProgram(QProcessEnvironment env) : env_(std::move(env)), p_(new Process)
{
    env_.insert("XDG_CONFIG_HOME", config_.path());
    // The links a desktop's wallpaper setting names live in the test's
    // folder too, not in the user's ~/.local/share.
    env_.insert("XDG_DATA_HOME", config_.path() + "/data");
    // The client environments above are copies of the test's, so they carry its runtime folder or
    // none, and the private one takes over. A different folder chosen by the caller is kept.
    if (!env_.contains("XDG_RUNTIME_DIR") || env_.value("XDG_RUNTIME_DIR") == qEnvironmentVariable("XDG_RUNTIME_DIR"))
        env_.insert("XDG_RUNTIME_DIR", runtime_.path());
    ::chmod(QFile::encodeName(runtime_.path()).constData(), 0700);
}

WaylandProgram::~WaylandProgram()
{
    // The process is killed and waited for before its QProcess goes away, so the program doesn't
    // outlive the object that holds its folders.
    if (p_->process.state() != QProcess::NotRunning) {
        p_->process.kill();
        p_->process.waitForFinished(5000);
    }
    delete p_;
}

void WaylandProgram::writeSettings(const QStringList& keyValues)
{
    QSettings ini(config_.filePath("KWZ.ini"), QSettings::IniFormat);
    ini.beginGroup("Tapisto");
    // Keys and values alternate. A last key without a value is ignored: {"A", "1", "B"} writes A
    // alone.
    for (qsizetype i = 0; i + 1 < keyValues.size(); i += 2)
        ini.setValue(keyValues[i], keyValues[i + 1]);
    ini.endGroup();
    // Forces the values to disk, since the program reads the file from another process.
    ini.sync();
}

QString WaylandProgram::setting(const QString& key) const
{
    QSettings ini(config_.filePath("KWZ.ini"), QSettings::IniFormat);
    return ini.value("Tapisto/" + key).toString();
}

bool WaylandProgram::start()
{
    p_->process.setProcessEnvironment(env_);
    p_->process.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output is thrown away, so a chatty program cannot fill a pipe nobody reads.
    // Standard error stays separate for standardError().
    p_->process.setStandardOutputFile(QProcess::nullDevice());
    p_->process.start(TAPISTO_EXE, {});
    return p_->process.waitForStarted(5000);
}

qint64 WaylandProgram::pid() const { return p_->process.processId(); }

void WaylandProgram::waitUntilQuiet(int timeoutMs)
{
    const auto cpu = [&] {
        const auto stat = test::readProcStat(static_cast<pid_t>(pid()));
        // Only the program's own process is measured, not a group. If it has ended the value is 0,
        // so the difference is not positive and the wait stops instead of using up its time.
        return stat ? stat->cpuTicks : 0;
    };
    long long last = cpu();
    eventually([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const long long now = cpu();
        const bool idle = now - last < 3;
        last = now;
        return idle;
    }, timeoutMs);
}

std::optional<int> WaylandProgram::waitForEnd(int ms)
{
    // A timeout and a crash both give nullopt, so an exit code is returned only for a program that
    // ended by itself.
    if (!p_->process.waitForFinished(ms) || p_->process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return p_->process.exitCode();
}

QByteArray WaylandProgram::standardError() { return p_->process.readAllStandardError(); }

bool WaylandProgram::mapped(const char* library) const
{
    // The kernel lists the path of each mapped file here, so part of a library's file name is
    // enough to match.
    return readFile(QStringLiteral("/proc/%1/maps").arg(pid())).contains(library);
}

}  // namespace tapisto::testing
