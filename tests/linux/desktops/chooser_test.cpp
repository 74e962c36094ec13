// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/desktop_backend.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace tapisto {
namespace {

// One row of the first table: the values four environment variables would have and the back end
// they must lead to. The fifth, DESKTOP_SESSION, has no column here; the test passes it as empty,
// so these rows are decided without it.
struct Case {
    const char* currentDesktop;
    const char* sessionType;
    const char* waylandDisplay;
    const char* swaySock;
    DesktopKind expected;
};

// Short names that keep a table row on one line; both tables and the back end test at the end use
// them.
constexpr auto X11 = DesktopKind::X11Root;
constexpr auto Gnome = DesktopKind::Gnome;
constexpr auto Cinnamon = DesktopKind::Cinnamon;
constexpr auto Mate = DesktopKind::Mate;
constexpr auto Plasma = DesktopKind::Plasma;
constexpr auto Xfce = DesktopKind::Xfce;
constexpr auto Wlroots = DesktopKind::Wlroots;
constexpr auto Lxqt = DesktopKind::Lxqt;
constexpr auto Lxde = DesktopKind::Lxde;

// Each row runs as a test of its own, so the order of rows carries no meaning. Some rows pin how a
// value is read: "mate" and "MATE" both give Mate, so case is ignored, and " GNOME " gives Gnome
// despite its blanks. "Weird" with session type "Wayland" has neither display nor socket, so only
// the session type, capital letter included, can lead to Wlroots.
const Case cases[] = {
    // Named desktops, whatever the session type.
    {"GNOME", "x11", "", "", Gnome},
    {"GNOME", "wayland", "wayland-0", "", Gnome},
    {"ubuntu:GNOME", "wayland", "wayland-0", "", Gnome},
    {"Unity", "x11", "", "", Gnome},
    {"Budgie:GNOME", "x11", "", "", Gnome},
    {"GNOME-Flashback:GNOME", "x11", "", "", Gnome},
    {"Pantheon", "x11", "", "", Gnome},
    {"X-Cinnamon", "x11", "", "", Cinnamon},
    {"MATE", "x11", "", "", Mate},
    {"mate", "", "", "", Mate},
    {"KDE", "x11", "", "", Plasma},
    {"KDE", "wayland", "wayland-0", "", Plasma},
    {"XFCE", "x11", "", "", Xfce},
    {"xfce", "", "", "", Xfce},
    {"LXQt", "x11", "", "", Lxqt},
    {"LXDE", "x11", "", "", Lxde},
    {"sway", "wayland", "wayland-1", "/run/user/1000/sway-ipc.sock", Wlroots},
    {"Hyprland", "wayland", "wayland-1", "", Wlroots},
    {"river", "wayland", "wayland-1", "", Wlroots},
    {"wlroots", "wayland", "wayland-1", "", Wlroots},
    {"Wayfire", "wayland", "wayland-1", "", Wlroots},
    {"labwc:wlroots", "wayland", "wayland-1", "", Wlroots},
    // The first known name in the list wins; unknown ones are passed over.
    {"Foo:KDE:GNOME", "x11", "", "", Plasma},
    {" GNOME ", "x11", "", "", Gnome},
    {"::XFCE", "x11", "", "", Xfce},
    // Nothing known: the session decides.
    {"", "x11", "", "", X11},
    {"i3", "x11", "", "", X11},
    {"", "", "", "", X11},
    {"", "tty", "", "", X11},
    {"", "wayland", "wayland-0", "/run/user/1000/sway-ipc.sock", Wlroots},
    {"", "wayland", "wayland-0", "", Wlroots},
    {"Weird", "Wayland", "", "", Wlroots},
    {"", "", "wayland-0", "", Wlroots},
    {"", "", "", "/run/user/1000/sway-ipc.sock", Wlroots},
    // An X11 session says so; a stray Wayland variable does not change it.
    {"", "x11", "wayland-0", "/run/user/1000/sway-ipc.sock", X11},
};

class ChooseDesktop : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseDesktop, PicksTheBackEndTheSessionNames)
{
    const Case& c = GetParam();
    // The values go in by position and are all text, so two swapped ones would still compile; the
    // order must follow the members of DesktopEnvironment.
    const DesktopEnvironment env{c.currentDesktop, c.sessionType, c.waylandDisplay, c.swaySock, ""};
    // Comparing names makes a failure print readable words. One side is a std::string so that the
    // characters are compared, not two pointers.
    EXPECT_EQ(desktopKindName(chooseDesktop(env)), std::string(desktopKindName(c.expected)))
        << "XDG_CURRENT_DESKTOP='" << c.currentDesktop << "' XDG_SESSION_TYPE='" << c.sessionType
        << "' WAYLAND_DISPLAY='" << c.waylandDisplay << "' SWAYSOCK='" << c.swaySock << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseDesktop, ::testing::ValuesIn(cases));

// What each desktop's session sets: XDG_CURRENT_DESKTOP (the session file's
// DesktopNames) and DESKTOP_SESSION (the session file's name), alone and
// together, on an X11 session.
struct SessionCase {
    const char* currentDesktop;
    const char* desktopSession;
    DesktopKind expected;
};

// A session name may come as a path or a file name: "/usr/share/xsessions/LXDE.desktop" must lead
// to Lxde just as "LXDE" does, so folder and ending do not count. In {"i3", "lxqt"} the first name
// is unknown and the second decides.
const SessionCase sessionCases[] = {
    // Both, as the desktops' own sessions set them.
    {"GNOME", "gnome", Gnome},
    {"GNOME", "gnome-xorg", Gnome},
    {"GNOME-Classic:GNOME", "gnome-classic", Gnome},
    {"GNOME-Flashback:GNOME", "gnome-flashback-metacity", Gnome},
    {"Budgie:GNOME", "budgie-desktop", Gnome},
    {"X-Cinnamon", "cinnamon", Cinnamon},
    {"X-Cinnamon", "cinnamon2d", Cinnamon},
    {"MATE", "mate", Mate},
    {"XFCE", "xfce", Xfce},
    {"KDE", "plasma", Plasma},
    {"LXQt", "lxqt", Lxqt},
    {"LXDE", "LXDE", Lxde},
    {"Wayfire", "wayfire", Wlroots},
    {"sway", "sway", Wlroots},
    // DESKTOP_SESSION alone, as display managers that set nothing else give it.
    {"", "gnome", Gnome},
    {"", "gnome-xorg", Gnome},
    {"", "gnome-classic", Gnome},
    {"", "budgie-desktop", Gnome},
    {"", "cinnamon", Cinnamon},
    {"", "cinnamon2d", Cinnamon},
    {"", "mate", Mate},
    {"", "xfce", Xfce},
    {"", "plasma", Plasma},
    {"", "lxqt", Lxqt},
    {"", "LXDE", Lxde},
    {"", "wayfire", Wlroots},
    {"", "openbox", X11},
    {"", "dwm", X11},
    {"", "/usr/share/xsessions/plasma", Plasma},
    {"", "/usr/share/xsessions/LXDE.desktop", Lxde},
    {"", "lxqt.desktop", Lxqt},
    // XDG_CURRENT_DESKTOP wins; DESKTOP_SESSION only where it names nothing known.
    {"XFCE", "LXDE", Xfce},
    {"i3", "lxqt", Lxqt},
    {"LXQt", "openbox", Lxqt},
    {"", "", X11},
    {"", "unknown-session", X11},
};

class ChooseDesktopBySession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(ChooseDesktopBySession, PicksTheBackEndTheSessionNames)
{
    const SessionCase& c = GetParam();
    // With the session type fixed to x11 and no Wayland values, a row whose names are unknown ends
    // at X11Root, and a Wlroots result can only come from a name.
    const DesktopEnvironment env{c.currentDesktop, "x11", "", "", c.desktopSession};
    EXPECT_EQ(desktopKindName(chooseDesktop(env)), std::string(desktopKindName(c.expected)))
        << "XDG_CURRENT_DESKTOP='" << c.currentDesktop << "' DESKTOP_SESSION='" << c.desktopSession << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseDesktopBySession, ::testing::ValuesIn(sessionCases));

// The chooser takes the first row a name is in: a name in two rows would
// choose by the table's order.
TEST(DesktopTable, EachNameIsOneDesktops)
{
    // Lower-case name to the row that claimed it first.
    std::map<std::string, std::string> owner;
    for (const DesktopRow& row : desktopTable()) {
        // Collected per row first, so a name that one row lists both as desktop and as session, or
        // in two spellings, is no clash with itself.
        std::set<std::string> own;
        for (const auto* names : {&row.desktopNames, &row.sessionNames}) {
            for (std::string name : *names) {
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                own.insert(name);
            }
        }
        for (const std::string& name : own) {
            // emplace leaves an existing entry alone, so on a clash it->second still names the
            // earlier row for the message.
            const auto [it, added] = owner.emplace(name, row.name);
            EXPECT_TRUE(added) << "\"" << name << "\" is both " << it->second << "'s and " << row.name << "'s";
        }
    }
}

TEST(DesktopEnvironment, FromProcessReadsTheFiveVariables)
{
    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    ::setenv("DESKTOP_SESSION", "ubuntu", 1);
    ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-7", 1);
    ::unsetenv("SWAYSOCK");
    // Each variable set above has its own value, so a field filled from the wrong variable shows
    // up.
    const DesktopEnvironment env = DesktopEnvironment::fromProcess();
    EXPECT_EQ(env.currentDesktop, "ubuntu:GNOME");
    EXPECT_EQ(env.sessionType, "wayland");
    EXPECT_EQ(env.waylandDisplay, "wayland-7");
    // SWAYSOCK was removed, not set to nothing: a missing variable must read as empty text.
    EXPECT_EQ(env.swaySock, "");
    EXPECT_EQ(env.desktopSession, "ubuntu");
}

TEST(MakeDesktopBackend, TheRootWindowIsLeftToItsOwnSetter)
{
    // Null is the expected answer for this kind, so a caller has to test for it before using the
    // result.
    EXPECT_EQ(makeDesktopBackend(DesktopKind::X11Root), nullptr);
    // The kinds are listed by hand; a new one is covered here only once it is added.
    for (DesktopKind k : {Gnome, Cinnamon, Mate, Plasma, Xfce, Wlroots, Lxqt, Lxde}) {
        const auto backend = makeDesktopBackend(k);
        // ASSERT, not EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(backend, nullptr) << desktopKindName(k);
        EXPECT_STREQ(backend->name(), desktopKindName(k));
    }
}

}  // namespace
}  // namespace tapisto
