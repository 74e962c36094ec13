// SPDX-License-Identifier: MIT
// XFCE for real: xfconf-query and the xfconfd that D-Bus starts for it in the
// private session the test program's main set up.

#include "desktop_test_support.h"

#include <gtest/gtest.h>

namespace tapisto {
namespace {

using namespace test;

// Runs the XFCE desktop backend against a live xfconfd and reads the outcome back with
// xfconf-query, not through the backend. SetUp clears the /backdrop tree, so what a test then puts
// in the channel decides how setWallpaper behaves: with no last-image property it makes one for
// each name from outputNames, otherwise it rewrites those that exist. Images and the backend's
// state live in the fixture's temporary folder.
const char* const channel = "xfce4-desktop";

// A failed query, empty output and output without a final newline all give nullopt.
std::optional<std::string> property(const std::string& p)
{
    const auto r = runProcess({"xfconf-query", "-c", channel, "-p", p}, std::chrono::seconds(10));
    if (!r.succeeded() || r.out.empty() || r.out.back() != '\n')
        return std::nullopt;
    // Cuts just the one newline that ends the output, so a file name ending in a newline of its
    // own still compares whole.
    return r.out.substr(0, r.out.size() - 1);
}

std::string monitorImage(const std::string& monitor, int workspace = 0)
{
    // For ("DP-1", 1) this gives "/backdrop/screen0/monitorDP-1/workspace1/last-image".
    return "/backdrop/screen0/monitor" + monitor + "/workspace" + std::to_string(workspace) + "/last-image";
}

class XfceBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("xfconf-query") || !onPath("dbus-run-session"))
            GTEST_SKIP() << "xfconf or dbus-run-session is not installed";
        // Must come before the reset below, which wipes the backdrop settings of whichever session
        // answers.
        ASSERT_TRUE(inPrivateSession()) << "main did not start the private D-Bus session";
        // A channel of our own making each time: nothing from an earlier test.
        runProcess({"xfconf-query", "-c", channel, "-p", "/backdrop", "-r", "-R"}, std::chrono::seconds(10));
        ASSERT_TRUE(runProcess({"xfconf-query", "-c", channel, "-l"}, std::chrono::seconds(10)).succeeded())
            << "xfconfd does not answer in the private session";
    }

    std::unique_ptr<DesktopBackend> backend(std::vector<std::string> outputs = {"HDMI-1", "eDP-1"}) const
    {
        DesktopBackendOptions o;
        o.stateDir = dir_ / "state";
        o.runtimeDir = dir_ / "runtime";
        // Captured by value: the backend may call this after the parameter is gone.
        o.outputNames = [outputs] { return outputs; };
        return makeDesktopBackend(DesktopKind::Xfce, o);
    }

    TempDir dir_;
};

TEST_F(XfceBackend, AFreshDesktopGetsAnImageForEachConnectedMonitor)
{
    writeBytes(dir_ / "a.bmp", smallBmp());
    ASSERT_TRUE(backend()->setWallpaper(dir_ / "a.bmp"));
    EXPECT_EQ(property(monitorImage("HDMI-1")), dir_ / "a.bmp");
    EXPECT_EQ(property(monitorImage("eDP-1")), dir_ / "a.bmp");
}

TEST_F(XfceBackend, NoMonitorsAndNoPropertiesIsAFailure)
{
    writeBytes(dir_ / "a.bmp", smallBmp());
    // SetUp left no property to rewrite and the empty list names none to make, so success would be
    // a false claim.
    EXPECT_FALSE(backend({})->setWallpaper(dir_ / "a.bmp"));
}

TEST_F(XfceBackend, EveryLastImageIsSetAndHostileNamesArriveIntact)
{
    // A desktop xfdesktop has configured already: two monitors, one with a
    // second workspace, and an unrelated backdrop property left alone.
    for (const auto& p : {monitorImage("DP-1"), monitorImage("DP-1", 1), monitorImage("HDMI-2")})
        ASSERT_TRUE(runProcess({"xfconf-query", "-c", channel, "-p", p, "-n", "-t", "string", "-s", "/old.bmp"},
                               std::chrono::seconds(10))
                        .succeeded());
    // Shares its workspace path with a last-image property, so only the last part of the name
    // tells them apart.
    const std::string style = "/backdrop/screen0/monitorDP-1/workspace0/image-style";
    ASSERT_TRUE(runProcess({"xfconf-query", "-c", channel, "-p", style, "-n", "-t", "int", "-s", "5"},
                           std::chrono::seconds(10))
                    .succeeded());

    // One backend serves all the names, so each round after the first replaces an image it set
    // itself.
    const auto b = backend();
    const QByteArray bmp = smallBmp();
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(name);
        writeBytes(dir_ / name, bmp);
        ASSERT_TRUE(b->setWallpaper(dir_ / name));
        for (const auto& p : {monitorImage("DP-1"), monitorImage("DP-1", 1), monitorImage("HDMI-2")})
            EXPECT_EQ(property(p), dir_ / name) << p;
        // Properties existed, so none were made for the outputs Qt reports.
        EXPECT_EQ(property(monitorImage("HDMI-1")), std::nullopt);
    }
    EXPECT_EQ(property(style), "5");
    EXPECT_FALSE(fs::exists(dir_ / "canary"));
}

TEST_F(XfceBackend, WhatCannotBeShownChangesNothing)
{
    const auto b = backend();
    writeBytes(dir_ / "good.bmp", smallBmp());
    // Gives the property a known value, so that "unchanged" below differs from "never set".
    ASSERT_TRUE(b->setWallpaper(dir_ / "good.bmp"));
    // Starts with a GIF signature, so looking at the first bytes alone would not reject it.
    writeBytes(dir_ / "garbage.bmp", "GIF89a but not really");
    writeBytes(dir_ / "name\xff.bmp", smallBmp());  // xfconf takes UTF-8 only
    for (const char* bad : {"missing.bmp", "garbage.bmp", "name\xff.bmp"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(b->setWallpaper(dir_ / bad));
        EXPECT_EQ(property(monitorImage("HDMI-1")), dir_ / "good.bmp");
    }
}

}  // namespace
}  // namespace tapisto
