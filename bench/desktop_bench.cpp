// SPDX-License-Identifier: MIT
// One wallpaper change on each full desktop, made in process by the back end
// against the command-line tools that did it before, interleaved in one run.
// Run by desktop_bench.sh inside a private D-Bus session with a temporary
// HOME (real dconf and xfconfd, a stand-in plasmashell, a headless sway).
//
//   desktop_bench [-n ROUNDS] PICTURE_A PICTURE_B

#include "platform/linux/desktops/desktop_backend.h"
#include "tests/linux/desktops/run_process.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tapisto;
using Clock = std::chrono::steady_clock;

// The steady clock never steps back, so a clock adjustment during a run cannot distort a sample.
// The result keeps fractions of a millisecond.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's samples in round order. An even count
// averages the two middle values: {4, 1, 2, 3} gives 2.5. No samples give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the commands one after another and stops at the first that fails, so a case's time is the
// sum of its processes. The limit of five seconds holds for each command, not for the whole list.
bool tools(const std::vector<std::vector<std::string>>& commands)
{
    for (const auto& argv : commands) {
        if (!runProcess(argv, std::chrono::seconds(5)).succeeded())
            return false;
    }
    return true;
}

std::string uri(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString();
}

// Pairs a back end kind with the commands that make the same change; viaTools takes a plain path
// and is true only if every command succeeded.
struct Case {
    const char* name;
    DesktopKind kind;
    const char* tools;  // what the tools did, for the table
    std::function<bool(const std::string&)> viaTools;
};

}  // namespace

// Exits with 2 for bad arguments and 1 when a change fails during the timed rounds. A desktop that
// fails its warm-up is only skipped and leaves the result at 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 31;
    std::vector<std::string> pictures;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else
            pictures.push_back(argv[i]);
    }
    // atoi gives 0 for text that is not a number, so the lower bound refuses that too.
    if (pictures.size() != 2 || rounds < 1) {
        std::fprintf(stderr, "usage: desktop_bench [-n ROUNDS] PICTURE_A PICTURE_B\n");
        return 2;
    }

    const std::string gnome = "org.gnome.desktop.background", cinnamon = "org.cinnamon.desktop.background",
                      mate = "org.mate.background", xfce = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image";
    // Left open on purpose: the loop body still lacks its last statement and closing brace. The
    // plasma case puts the declaration of u in front and appends the writeConfig call with the
    // brace.
    const std::string script =
        "var ds = desktops(); for (var i = 0; i < ds.length; ++i) { var d = ds[i];"
        " d.wallpaperPlugin = \"org.kde.image\";"
        " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];";
    // The lambdas capture the strings above by reference, so those must outlive this table.
    const std::vector<Case> cases = {
        {"gnome", DesktopKind::Gnome, "gsettings x4",
         [&](const std::string& p) {
             // gsettings parses a value as GVariant text, hence the single quotes inside the
             // argument.
             return tools({{"gsettings", "list-keys", gnome},
                           {"gsettings", "set", gnome, "picture-uri", "'" + uri(p) + "'"},
                           {"gsettings", "set", gnome, "picture-uri-dark", "'" + uri(p) + "'"},
                           {"gsettings", "get", gnome, "picture-options"}});
         }},
        {"cinnamon", DesktopKind::Cinnamon, "gsettings x3",
         [&](const std::string& p) {
             return tools({{"gsettings", "list-keys", cinnamon},
                           {"gsettings", "set", cinnamon, "picture-uri", "'" + uri(p) + "'"},
                           {"gsettings", "get", cinnamon, "picture-options"}});
         }},
        {"mate", DesktopKind::Mate, "gsettings x3",
         [&](const std::string& p) {
             // This key holds a plain path, not a URI, but still needs the GVariant quotes.
             return tools({{"gsettings", "list-keys", mate},
                           {"gsettings", "set", mate, "picture-filename", "'" + p + "'"},
                           {"gsettings", "get", mate, "picture-options"}});
         }},
        {"xfce", DesktopKind::Xfce, "xfconf-query x2",
         [&](const std::string& p) {
             return tools({{"xfconf-query", "-c", "xfce4-desktop", "-l"},
                           {"xfconf-query", "-c", "xfce4-desktop", "-p", xfce, "-s", p}});
         }},
        {"plasma (stand-in)", DesktopKind::Plasma, "dbus-send x1",
         [&](const std::string& p) {
             // With --print-reply dbus-send waits for the answer, so the sample covers the
             // script's run and not just the sending. Its timeout equals the one given to the back
             // end below.
             return tools({{"dbus-send", "--session", "--print-reply", "--reply-timeout=2000",
                            "--dest=org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                            "string:var u = \"" + uri(p) + "\"; " + script + " d.writeConfig(\"Image\", u); }"}});
         }},
        {"sway (headless)", DesktopKind::Wlroots, "swaymsg x1",
         [&](const std::string& p) { return tools({{"swaymsg", "--", "output", "*", "bg", p, "fill"}}); }},
    };

    // A configured XFCE desktop has one last-image per monitor already.
    runProcess({"xfconf-query", "-c", "xfce4-desktop", "-p", xfce, "-n", "-t", "string", "-s", pictures[0]},
               std::chrono::seconds(5));

    std::printf("%-18s %-16s %9s %10s %10s %8s\n", "desktop", "tools before", "first ms", "ours ms", "tools ms",
                "ratio");
    for (const Case& c : cases) {
        DesktopBackendOptions o;
        o.timeout = std::chrono::milliseconds(2000);
        // The same monitor name as in the xfce property path above.
        o.outputNames = [] { return std::vector<std::string>{"HDMI-1"}; };
        const auto backend = makeDesktopBackend(c.kind, o);
        // Once each first, the tools before us so that the bus has started
        // the desktop's service already, as in a running session: what we
        // load on first use (GIO, the bus connection) is shown apart from
        // what a change costs.
        const bool toolsOk = c.viaTools(pictures[0]);
        // Started after the back end is built, so construction is not part of the first time.
        const auto first = Clock::now();
        const bool firstOk = backend->setWallpaper(pictures[1]);
        const double firstMs = msSince(first);
        if (!firstOk || !toolsOk) {
            std::printf("%-18s not available here\n", c.name);
            continue;
        }
        std::vector<double> ours, theirs, ratios;
        for (int r = 0; r < rounds; ++r) {
            const std::string& p = pictures[std::size_t(r % 2)];
            auto start = Clock::now();
            const bool a = backend->setWallpaper(p);
            ours.push_back(msSince(start));
            start = Clock::now();
            const bool b = c.viaTools(pictures[std::size_t(1 - r % 2)]);
            theirs.push_back(msSince(start));
            // Checked after both samples are taken. One failure ends the whole run before this
            // desktop's row is printed, so no median includes a failed change.
            if (!a || !b) {
                std::fprintf(stderr, "%s: a change failed (ours %d, tools %d)\n", c.name, a, b);
                return 1;
            }
            // Paired within the round, so a slow spell of the machine weighs on both sides. 2 ms
            // against 40 ms gives 0.05; below 1 the back end is faster.
            ratios.push_back(ours.back() / theirs.back());
        }
        // The last column is the median of the per-round ratios, which can differ from the
        // quotient of the two medians beside it.
        std::printf("%-18s %-16s %9.2f %10.2f %10.2f %8.3f\n", c.name, c.tools, firstMs, median(ours),
                    median(theirs), median(ratios));
    }
    return 0;
}
