// SPDX-License-Identifier: MIT
// Form1's and Form2's handlers against fake controls, a fake toolkit and an
// in-memory window system: no display, and plain C++ throughout.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/conversions.h"
#include "core/system_information.h"
#include "tests/doubles/fake_controls.h"
#include "tests/doubles/fake_window_system.h"
#include "tests/doubles/platform_doubles.h"
#include "ui/folder_chooser/form2.h"
#include "ui/main_window/clock_caption.h"
#include "ui/main_window/form1.h"

namespace tapisto::testing {
namespace {

const char* const kIntervalMessage = "変更時間は1～1200分の間にして下さい。";
const char* const kCountMessage = "壁紙のフォルダの中のBMP FILEが0か1024を超えています。";
const char* const kMissingFolderQuestion = "指定された壁紙のフォルダがありません。\r\nプログラムを中止しますか？";
// The caption the fakes' fixed time gives: 15:04:05 on 1 August 1998 in twelve-hour form, then a
// full-width space (U+3000) and the program's name.
const char* const kCaption = "'98 08/01 (Sat) PM 03:04:05\u3000Tapisto";

// Folders by path: "/pics" with two bitmaps is the start-up folder.
struct World {
    // Members are built in this order and destroyed in reverse. The toolkit, window system and
    // locale must exist before ui is made from them, and form comes last so that it is destroyed
    // while all it was given is still there.
    FakePlatform fp;
    FakeToolkit toolkit;
    FakeWindowSystem windows{toolkit};
    FakeLocaleFormat locale;
    UiPlatform ui{toolkit, windows, locale};
    Module1 m;
    // The file counts drive the tests: two in "/pics", one in "/one", none in "/empty". "/gone" is
    // left out on purpose, as the folder that does not exist.
    std::map<std::string, std::vector<std::string>> folders{
        {"/pics", {"A.BMP", "b.bmp"}}, {"/one", {"w.bmp"}}, {"/empty", {}}, {"/opt/tapisto", {"own.bmp"}}};
    // The order of the children of "/" matters, since the chooser tests open them by index: 0 is
    // "empty" and 1 is "one".
    std::map<std::string, std::vector<std::string>> tree{
        {"/", {"empty", "one", "pics"}}, {"/pics", {}}, {"/one", {}}, {"/empty", {}}};
    std::unique_ptr<Form1> form;

    explicit World(const char* iconFlag = "0", FrameExtents frame = {1, 1, 20, 1},
                   const std::map<std::string, std::string>& stored = {})
    {
        windows.frame = frame;
        // The hooks must be in place before Form1 is made, or its list boxes would have no folders
        // to show. They capture this, so a World must stay where it was constructed.
        toolkit.beforeBuild = [this](FakeWindow& w) {
            w.onFileList = [this](FakeFileListBox& f) { f.files.folders = folders; };
            w.onDirList = [this](FakeDirListBox& d) { d.tree = tree; };
        };
        fp.store.put("PathName", "/pics");
        fp.store.put("IconFlag", iconFlag);
        for (const auto& [key, value] : stored)
            fp.store.put(key, value);
        // A draw of 0 picks the first file of the folder, so start-up sets A.BMP and not b.bmp.
        fp.random.draws = {0.0f};
        // Form_Load comes after the store, the random draw and the hooks are ready, because it
        // reads the stored settings and sets the first wallpaper. A test that needs other stored
        // values has to pass them to the constructor.
        form = std::make_unique<Form1>(m, fp.platform, ui);
        form->Form_Load();
    }

    FakeWindow& window() { return toolkit.window("Form1"); }
    template <typename T>
    T& c(const std::string& name) { return window().control<T>(name); }
};

TEST(Form1Fakes, StartUpFillsTheControls)
{
    World w;
    EXPECT_EQ(w.m.wallpapers.WallpaperCount, 2);
    ASSERT_EQ(w.fp.desktop.calls.size(), 1u);
    EXPECT_EQ(w.fp.desktop.calls[0].path, "/pics/A.BMP");
    EXPECT_EQ(w.c<FakeTextBox>("Text1").text(), "/pics");
    // World stores neither an interval nor a mode unless a test asks for it, so the 10 minutes
    // here and the timer mode checked next are what start-up falls back to.
    EXPECT_EQ(w.c<FakeTextBox>("Text2").text(), "10");
    EXPECT_TRUE(w.c<FakeOptionButton>("Option1_1").value());
    EXPECT_FALSE(w.c<FakeOptionButton>("Option1_0").value());
    EXPECT_TRUE(w.c<FakeGaugePanel>("SSPanel1").visible());
    EXPECT_FALSE(w.c<FakeLabel>("Label7").visible());
    // The title label and the gauge take turns in the same place, so their geometry has to be
    // equal even while one of them is hidden.
    EXPECT_EQ(w.c<FakeLabel>("Label7").geometry(), w.c<FakeGaugePanel>("SSPanel1").geometry());
    EXPECT_EQ(w.c<FakeGaugePanel>("SSPanel1").fillPercent(), 100);
    EXPECT_EQ(w.c<FakeGaugePanel>("SSPanel1").fillColor(), 0x00FF0000u);
    EXPECT_EQ(w.c<FakeLabel>("Label5_0").caption(), cpuTypeCaption(586));
    // 67108864 bytes are 64 x 1024 x 1024. The expected text comes from the same conversion the
    // program offers, so this checks the value handed to the label and not the wording.
    EXPECT_EQ(w.c<FakeLabel>("Label5_1").caption(), memoryCaption(67108864, ","));
    EXPECT_EQ(w.c<FakeLabel>("Label5_1").fittedDownTo, 6.0);  // a long count shrinks to fit
    EXPECT_EQ(w.c<FakeFileListBox>("File1").pattern(), "*.bmp");
    ASSERT_EQ(w.toolkit.timers.size(), 1u);
    EXPECT_TRUE(w.toolkit.timers[0]->enabled());
    EXPECT_EQ(w.toolkit.timers[0]->interval, 1000);
    EXPECT_TRUE(w.window().visible());
    EXPECT_TRUE(w.windows.state(w.window().handle()).tool);
    EXPECT_EQ(w.window().traits.kind, WindowKind::Tool);
    EXPECT_TRUE(w.window().traits.programIcon);
    EXPECT_EQ(w.window().back, 0x00808000u);
    // 2844 x 940 twips at 15 a pixel: the compact window less its frame.
    EXPECT_EQ(w.window().clientWidth(), 190);
    // 940/15 = 62.7 makes the outer height 63. The default frame takes 20 pixels above and 1
    // below, which leaves 42. The width, 2844/15 = 189.6, becomes 190 with nothing taken off for
    // the frame.
    EXPECT_EQ(w.window().clientHeight(), 63 - 21);
}

// The stored mode, interval and check box as start-up leaves them: the gauge
// in timer mode, the title over it (and no interval to type) at start-up only.
TEST(Form1Fakes, StartUpShowsTheStoredModeIntervalAndCheck)
{
    struct Case {
        const char* mode;
        const char* conf;
        const char* interval;
        bool timer;
        int16_t check;
    };
    // ConfFlag is tried at 2, 1 and 0 and must reach the check box unchanged. 1200 is the longest
    // interval the settings panel accepts.
    const Case cases[] = {{"1", "2", "25", true, 2}, {"0", "1", "25", false, 1}, {"1", "0", "1200", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Mode_Flag ") + c.mode + ", ConfFlag " + c.conf);
        // The stored values are read while World is being constructed, so each case needs a World
        // of its own.
        World w("0", {1, 1, 20, 1}, {{"Mode_Flag", c.mode}, {"ConfFlag", c.conf}, {"IntervalTime", c.interval}});
        EXPECT_EQ(w.c<FakeTextBox>("Text2").text(), c.interval);
        EXPECT_EQ(w.c<FakeTextBox>("Text2").enabled(), c.timer);
        EXPECT_EQ(w.c<FakeCheckBox>("Check1").value(), c.check);
        EXPECT_EQ(w.c<FakeOptionButton>("Option1_1").value(), c.timer);
        EXPECT_EQ(w.c<FakeOptionButton>("Option1_0").value(), !c.timer);
        EXPECT_EQ(w.c<FakeGaugePanel>("SSPanel1").visible(), c.timer);
        EXPECT_EQ(w.c<FakeLabel>("Label7").visible(), !c.timer);
    }
}

TEST(Form1Fakes, AFrameTallerThanTheClassicOneGrowsTheWindowNotTheCut)
{
    // Outer heights 940 and 3300 twips (63 and 220 px) hold up to the
    // classic frame's 25 px; a taller frame adds its excess, so the client
    // area keeps at least 565 and 2925 twips (38 and 195 px).
    struct Case {
        const char* desktop;
        FrameExtents frame;
        int compactClient, compactOuter, expandedClient, expandedOuter;
    };
    // Worked for mutter: top and bottom make 35 pixels, 10 more than the classic 25, so the outer
    // heights grow from 63 and 220 to 73 and 230, and the client heights are 73 - 35 = 38 and 230
    // - 35 = 195. Openbox's 21 is below 25, so nothing grows and the client area gets the 4 spare
    // pixels: 42 and 199.
    const Case cases[] = {
        {"openbox", {1, 1, 20, 1}, 42, 63, 199, 220},
        {"classic tool window", {3, 3, 22, 3}, 38, 63, 195, 220},
        {"KWin", {0, 0, 29, 0}, 38, 67, 195, 224},
        {"mutter", {0, 0, 35, 0}, 38, 73, 195, 230},
        {"a tall caption and borders", {8, 8, 40, 8}, 38, 86, 195, 243},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        World w("0", c.frame);
        const WindowHandle h = w.window().handle();
        EXPECT_EQ(w.window().clientHeight(), c.compactClient);
        EXPECT_EQ(w.windows.outerRect(h).height, c.compactOuter);
        EXPECT_FALSE(w.c<FakeLabel>("Label8").visible()) << "the panel lies below the compact window";
        // This button opens the settings panel, which expands the window. The same window is
        // measured before and after, so the frame's excess must be added to both heights.
        w.c<FakeCommandButton>("Command3_0").click();
        EXPECT_EQ(w.window().clientHeight(), c.expandedClient);
        EXPECT_EQ(w.windows.outerRect(h).height, c.expandedOuter);
        EXPECT_TRUE(w.c<FakeLabel>("Label8").visible());
        EXPECT_EQ(w.window().clientWidth(), 190) << "the width is not the frame's business";
    }
}

TEST(Form1Fakes, TheWindowAppearsAtItsStartUpSize)
{
    // A manager may drop a resize that comes right after the first map
    // (sway through XWayland): the start-up size is the first one shown.
    World compact;
    // The size is read as it was when the window was shown. The current size would also be right
    // if the form showed itself first and resized afterwards, which is the order this test rules
    // out.
    EXPECT_EQ(compact.window().shownAt.width, 190);
    EXPECT_EQ(compact.window().shownAt.height, 63 - 21);
    World mini("1");
    EXPECT_EQ(mini.window().shownAt.width, 156);
    EXPECT_EQ(mini.window().shownAt.height, 17) << "the strip, without its frame";
    EXPECT_EQ(mini.window().shownAt.caption, "") << "shown title-less";
    EXPECT_FALSE(mini.windows.state(mini.window().handle()).decorated);
}

TEST(Form1Fakes, TheTickWritesTheClockCaptionBlankInMiniMode)
{
    World w;
    w.toolkit.timers[0]->fire();
    EXPECT_EQ(w.window().caption(), kCaption);
    // The flag is set directly instead of through a Shift press, so the blank caption and the
    // missing frame can only come from the next tick.
    w.m.settings.IconFlag = 1;
    w.toolkit.timers[0]->fire();
    EXPECT_EQ(w.window().caption(), "");
    EXPECT_TRUE(w.windows.state(w.window().handle()).titleCleared);
    ASSERT_FALSE(w.windows.decorations.empty());
    EXPECT_FALSE(w.windows.decorations.back()) << "no caption, no frame";
}

TEST(Form1Fakes, ACloseFromOutsideSavesThenEndsAtOnce)
{
    World w;
    // Ending the program shows up in these tests as an EndedAtOnce exception. Once it is caught,
    // the store can be inspected to see that the settings were written, and flushed once, before
    // the end.
    EXPECT_THROW(w.window().requestClose(), EndedAtOnce);
    EXPECT_EQ(w.fp.store.stored("PathName"), "/pics");
    EXPECT_EQ(w.fp.store.stored("IntervalTime"), "10");
    EXPECT_EQ(w.fp.store.stored("PosX"), "100");
    EXPECT_EQ(w.fp.store.flushes, 1);
}

TEST(Form1Fakes, TheTabOrderIsTheTablesFocusOrder)
{
    World w;
    std::vector<std::string> names;
    for (Control* c : w.window().tabOrder)
        names.push_back(c->name());
    // The order does not follow the numbers in the names: Command2 and Text1 come between
    // Command3_1 and Command3_2. Labels and the gauge are not in it at all.
    EXPECT_EQ(names, (std::vector<std::string>{"Option1_0", "Option1_1", "Text2", "Command3_0", "Command3_1",
                                               "Command2", "Text1", "Command3_2", "File1", "Check1"}));
}

TEST(SettingsPanelFakes, OkChecksTheIntervalTheFolderAndTheCountInTurn)
{
    World w;
    auto& text1 = w.c<FakeTextBox>("Text1");
    auto& text2 = w.c<FakeTextBox>("Text2");
    auto& ok = w.c<FakeCommandButton>("Command3_1");
    w.c<FakeCommandButton>("Command3_0").click();
    EXPECT_EQ(w.m.SettingsOpen, 1);

    // Empty text, a word, and the values just outside 1 to 1200 all get the same message. Text1
    // still holds "/pics", so the interval is the only thing wrong here.
    for (const char* interval : {"", "0", "1201", "abc"}) {
        text2.type(interval);
        ok.click();
        ASSERT_FALSE(w.fp.messageBox.shown.empty());
        EXPECT_EQ(w.fp.messageBox.shown.back().prompt, kIntervalMessage) << interval;
        EXPECT_EQ(w.fp.messageBox.shown.back().title, std::string()) << "an empty title";
    }
    // With a valid interval the check moves on to the folder. Answering No to the question keeps
    // the program running, while Yes would end it, as the next test shows.
    text2.type("15");
    text1.type("/gone");
    w.fp.messageBox.answers = {mb::No};
    ok.click();
    EXPECT_EQ(w.fp.messageBox.shown.back().prompt, kMissingFolderQuestion);
    EXPECT_EQ(w.m.settings.PathName, "/pics") << "the folder listed before";

    // "/empty" exists, so it passes the folder check and fails the count with 0 files. The panel
    // stays open after a refused OK.
    text1.type("/empty");
    ok.click();
    EXPECT_EQ(w.fp.messageBox.shown.back().prompt, kCountMessage);
    EXPECT_EQ(w.m.SettingsOpen, 1);

    // The number of boxes so far is kept so that the accepted OK below can be shown to raise no
    // further message.
    const size_t boxes = w.fp.messageBox.shown.size();
    text1.type("/one");
    // Leaving timer mode disables the interval box but does not discard its text: the 15 typed
    // earlier is still what OK puts into IntervalTime.
    w.c<FakeOptionButton>("Option1_0").click();
    EXPECT_FALSE(text2.enabled());
    w.c<FakeCheckBox>("Check1").click();
    ok.click();
    EXPECT_EQ(w.fp.messageBox.shown.size(), boxes);
    EXPECT_EQ(w.m.SettingsOpen, 0);
    EXPECT_EQ(w.m.settings.PathName, "/one");
    EXPECT_EQ(w.m.settings.IntervalTime, 15);
    EXPECT_EQ(w.m.settings.Mode_Flag, 0);
    EXPECT_EQ(w.m.settings.ConfFlag, 1);
    EXPECT_EQ(w.m.wallpapers.WallpaperCount, 1);
    EXPECT_EQ(w.fp.store.stored("Mode_Flag"), "0");
    ASSERT_FALSE(w.windows.positions.empty());
    EXPECT_EQ(w.windows.positions.back().insertAfter, zorder::Topmost);
    EXPECT_FALSE(w.c<FakeGaugePanel>("SSPanel1").visible());
    EXPECT_TRUE(w.c<FakeLabel>("Label7").visible());
}

TEST(SettingsPanelFakes, AYesToTheMissingFolderQuestionEndsWithoutSaving)
{
    World w;
    w.c<FakeCommandButton>("Command3_0").click();
    w.c<FakeTextBox>("Text1").type("/gone");
    w.fp.messageBox.answers = {mb::Yes};
    // Counted after the panel is opened, so that any write found later must come from the OK
    // itself.
    const int writes = w.fp.store.writes;
    EXPECT_THROW(w.c<FakeCommandButton>("Command3_1").click(), EndedAtOnce);
    EXPECT_EQ(w.fp.store.writes, writes);
}

TEST(MiniModeFakes, ShiftPressShrinksToTheStripADoubleClickBringsItBack)
{
    World w;
    // The press lands on an ordinary label of the main window, not on the gauge: with Shift held,
    // that is enough to switch to the strip.
    w.c<FakeLabel>("Label4_1").press(mouse::Left, mouse::ShiftKey);
    EXPECT_EQ(w.m.settings.IconFlag, 1);
    EXPECT_EQ(w.window().caption(), "");
    for (const char* name : {"Label4_0", "Label4_1", "Label5_0", "Label5_1"})
        EXPECT_FALSE(w.c<FakeLabel>(name).visible()) << name;
    EXPECT_EQ(w.window().clientHeight(), 17) << "256 twips, no frame";
    EXPECT_EQ(w.window().clientWidth(), 156) << "2340 twips";

    w.fp.cursor.held = false;  // the drag of the double-click's press ends at once
    w.c<FakeLabel>("Label7").doubleClick();
    EXPECT_EQ(w.m.settings.IconFlag, 0);
    EXPECT_EQ(w.window().caption(), kCaption);
    EXPECT_TRUE(w.c<FakeLabel>("Label5_1").visible());
    EXPECT_EQ(w.window().clientHeight(), 63 - 21);
}

TEST(MiniModeFakes, ShiftWithAnotherKeyIsNotShift)
{
    World w;
    // The shift state has to equal Shift alone. A test of the Shift bit would accept Shift with
    // Ctrl as well and shrink the window.
    w.c<FakeLabel>("Label5_0").press(mouse::Left, mouse::ShiftKey + mouse::CtrlKey);
    EXPECT_EQ(w.m.settings.IconFlag, 0);
}

TEST(MiniModeFakes, TheGaugesRightButtonRestartsOrBringsTheChangeNear)
{
    World w;
    auto& gauge = w.c<FakeGaugePanel>("SSPanel1");
    // With Shift, the right button leaves 5 percent on the gauge and turns it red. Without Shift
    // it starts the wait again at a full, blue gauge. Colours keep red in the lowest byte, so
    // 0x000000FF is red and 0x00FF0000 is blue.
    gauge.press(mouse::Right, mouse::ShiftKey);
    EXPECT_EQ(gauge.fillPercent(), 5);
    EXPECT_EQ(gauge.fillColor(), 0x000000FFu);
    gauge.press(mouse::Right);
    EXPECT_EQ(gauge.fillPercent(), 100);
    EXPECT_EQ(gauge.fillColor(), 0x00FF0000u);
    const size_t changes = w.fp.desktop.calls.size();
    // The same gesture on the title label does not shorten a wait but changes the wallpaper at
    // once, so exactly one more desktop call is expected.
    w.c<FakeLabel>("Label7").press(mouse::Right, mouse::ShiftKey);
    EXPECT_EQ(w.fp.desktop.calls.size(), changes + 1) << "a change at once";
}

TEST(MiniModeFakes, TheStripFollowsThePointerUntilTheButtonIsUp)
{
    World w("1");
    w.fp.cursor.positions = {{100, 50}, {130, 70}, {160, 90}};
    // press() does not return until the drag is over, so the release has to come from inside the
    // drag's own loop, through the hook that runs at each yield.
    w.fp.events.onYield = [&](int pass) {
        if (pass == 2)
            w.fp.cursor.held = false;
    };
    const float left = w.form->leftTwips(), top = w.form->topTwips();
    w.c<FakeGaugePanel>("SSPanel1").press(mouse::Left);
    EXPECT_EQ(w.m.Dragging, 0);
    EXPECT_EQ(w.fp.events.passes, 2);
    EXPECT_EQ(w.fp.events.lastWaitMs, 16);
    // The pointer went from (100, 50) to (160, 90), which is 60 and 40 pixels, or 900 and 600
    // twips. The form keeps its corner in twips, while the window system is given pixels.
    EXPECT_FLOAT_EQ(w.form->leftTwips(), left + 60 * 15);
    EXPECT_FLOAT_EQ(w.form->topTwips(), top + 40 * 15);
    ASSERT_FALSE(w.windows.moves.empty());
    EXPECT_EQ(w.windows.moves.back(), std::make_pair(twipsToPixels(left + 900, 15), twipsToPixels(top + 600, 15)));
}

TEST(MiniModeFakes, TheStripKeepsItsGrabOffsetAndMovesOnceMoreAfterTheRelease)
{
    World w("1");
    w.form->setLeftTwips(1500);  // 100 px
    w.form->setTopTwips(750);    // 50 px
    // Pressed 10 px right of the left edge and 4 px below the top.
    w.fp.cursor.positions = {{110, 54}, {200, 100}, {250, 120}, {260, 125}};
    // This drag is ended by the mouse-up handler and not by the button state, the other way out of
    // the loop.
    w.fp.events.onYield = [&](int pass) {
        if (pass == 3)
            w.form->Label7_MouseUp();
    };
    w.c<FakeLabel>("Label7").press(mouse::Left);
    EXPECT_EQ(w.fp.events.passes, 3);
    // The grab offset is kept in twips: (110 - 100) x 15 = 150 across and (54 - 50) x 15 = 60
    // down.
    EXPECT_EQ(w.m.DragOffsetX, 150);
    EXPECT_EQ(w.m.DragOffsetY, 60);
    // The last pointer position counts: 260 x 15 - 150 = 3750 twips, or 250 pixels, and 125 x 15 -
    // 60 = 1815 twips, or 121 pixels.
    EXPECT_FLOAT_EQ(w.form->leftTwips(), 260 * 15 - 150);
    EXPECT_FLOAT_EQ(w.form->topTwips(), 125 * 15 - 60);
    ASSERT_FALSE(w.windows.moves.empty());
    EXPECT_EQ(w.windows.moves.back(), std::make_pair(250, 121));
}

TEST(MiniModeFakes, WhereTheManagerMovesTheWindowItTakesTheDragOnceThePointerMoves)
{
    // A compositor's interactive move: the program hands the drag over at
    // the first motion and never places the window itself; the corner the
    // manager leaves is the one kept.
    World w("1");
    w.windows.movesItself = true;
    w.fp.cursor.positions = {{100, 50}, {100, 50}, {110, 55}, {130, 70}};
    // Start-up may already have moved the window, so the moves of the drag are counted from here.
    const size_t movesBefore = w.windows.moves.size();
    w.c<FakeGaugePanel>("SSPanel1").press(mouse::Left);
    EXPECT_EQ(w.m.Dragging, 0);
    EXPECT_EQ(w.windows.systemMoves, 1);
    EXPECT_EQ(w.fp.events.passes, 2) << "handed over at the first motion";
    EXPECT_EQ(w.windows.moves.size(), movesBefore + 1) << "only the still pass placed it, where it was";
    // After the handover the form learns its corner only from the window system, so the outside
    // move must arrive in its twips as 4500 and 3000.
    w.windows.moveFromOutside(w.window().handle(), 300, 200);
    EXPECT_FLOAT_EQ(w.form->leftTwips(), 300 * 15);
    EXPECT_FLOAT_EQ(w.form->topTwips(), 200 * 15);
}

TEST(MiniModeFakes, AClickThatDoesNotMoveIsNotHandedOver)
{
    // The first click of a double-click: released where it was pressed.
    World w("1");
    w.windows.movesItself = true;
    w.fp.cursor.positions = {{100, 50}, {100, 50}};
    // The button is let go at the first yield with the pointer still in place. A handover on the
    // press alone would leave the manager moving the window and the double-click without effect.
    w.fp.events.onYield = [&](int) { w.fp.cursor.held = false; };
    w.c<FakeGaugePanel>("SSPanel1").press(mouse::Left);
    EXPECT_EQ(w.m.Dragging, 0);
    EXPECT_EQ(w.windows.systemMoves, 0);
    w.c<FakeLabel>("Label7").doubleClick();
    EXPECT_EQ(w.m.settings.IconFlag, 0) << "the double-click brought the window back";
}

TEST(ChooserFakes, BrowsesPreviewsAndCommitsAFolder)
{
    World w;
    w.m.settings.PathName = "/pics";
    // This replaces the hook World installed, so the list box set-up is repeated here for Form2.
    // Form1 is already built and keeps what it was given.
    w.toolkit.beforeBuild = [&w](FakeWindow& win) {
        win.onFileList = [&w](FakeFileListBox& f) { f.files.folders = w.folders; };
        win.onDirList = [&w](FakeDirListBox& d) { d.tree = w.tree; };
        // Runs while the Command2 click below is still in progress, the only time the chooser is
        // open to be worked. Checks after that click see just the result.
        win.whileModal = [&w](FakeWindow& chooser) {
            EXPECT_EQ(chooser.control<FakeTextBox>("Text1").text(), "/pics");
            EXPECT_EQ(chooser.control<FakePictureBox>("Picture1").printed(), " 2");
            EXPECT_EQ(w.m.ChooserSyncing, 0);
            chooser.control<FakeDirListBox>("Dir1").open(-2);  // up to "/"
            chooser.control<FakeDirListBox>("Dir1").open(1);   // "/one"
            // Browsing changes the setting at once, before Command1 is clicked. Cancelling
            // therefore has to put the old folder back.
            EXPECT_EQ(w.m.settings.PathName, "/one");
            EXPECT_EQ(chooser.control<FakePictureBox>("Picture1").printed(), " 1");
            chooser.control<FakeFileListBox>("File1").press(0);
            ASSERT_FALSE(w.fp.desktop.calls.empty());
            EXPECT_EQ(w.fp.desktop.calls.back().path, "/one/w.bmp") << "a press previews";
            chooser.control<FakeCommandButton>("Command1").click();
            EXPECT_FALSE(chooser.visible());
        };
    };
    w.c<FakeCommandButton>("Command2").click();
    FakeWindow& chooser = w.toolkit.window("Form2");
    EXPECT_EQ(chooser.traits.kind, WindowKind::Modal);
    EXPECT_EQ(chooser.traits.owner, &w.window());
    EXPECT_FALSE(chooser.traits.programIcon);
    EXPECT_TRUE(chooser.control<FakeTextBox>("Text1").readOnly);
    EXPECT_EQ(chooser.modalRuns, 1);
    EXPECT_EQ(w.m.wallpapers.WallpaperCount, 1);
    EXPECT_EQ(w.c<FakeTextBox>("Text1").text(), "/one") << "the panel shows the folder chosen";
    // Below and right of the main window's corner.
    EXPECT_EQ(w.form->chooser().leftTwips(), w.form->leftTwips() + 200);
    EXPECT_EQ(w.form->chooser().topTwips(), w.form->topTwips() + 1500);
}

TEST(ChooserFakes, ACloseFromOutsideCancels)
{
    World w;
    w.toolkit.beforeBuild = [&w](FakeWindow& win) {
        win.onFileList = [&w](FakeFileListBox& f) { f.files.folders = w.folders; };
        win.onDirList = [&w](FakeDirListBox& d) { d.tree = w.tree; };
        win.whileModal = [](FakeWindow& chooser) {
            chooser.control<FakeDirListBox>("Dir1").open(-2);
            // The empty folder is chosen on purpose: if closing did not restore "/pics", the path
            // and the count of 2 checked below would both be wrong.
            chooser.control<FakeDirListBox>("Dir1").open(0);  // "/empty"
            chooser.requestClose();
            EXPECT_FALSE(chooser.visible());
        };
    };
    w.c<FakeCommandButton>("Command2").click();
    EXPECT_EQ(w.m.settings.PathName, "/pics");
    EXPECT_EQ(w.m.wallpapers.WallpaperCount, 2);
}

TEST(ClockCaptionFakes, FormatsInstantsWithTheLocalesSeparatorsAndNames)
{
    FakeLocaleFormat en;
    FakeLocaleFormat de;
    de.date = ".";
    // The list starts on Monday. A weekday of 6 picks the sixth name, "Sa.", and 2 in the other
    // cases is Tuesday.
    de.days = {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."};
    // The hours sit on the edges of the twelve-hour clock: 0 is 12 AM, 11 stays AM, 12 is 12 PM
    // and 23 is 11 PM. The year keeps two digits, so 2000 gives '00. The locale changes the date
    // separator and the day names, but not the order of month and day or the colons.
    const struct {
        LocalDateTime at;
        FakeLocaleFormat* locale;
        const char* caption;
    } cases[] = {
        {{1998, 8, 1, 15, 4, 5, 6}, &en, "'98 08/01 (Sat) PM 03:04:05"},
        {{2026, 12, 22, 0, 30, 15, 2}, &en, "'26 12/22 (Tue) AM 12:30:15"},
        {{2026, 12, 22, 12, 0, 0, 2}, &en, "'26 12/22 (Tue) PM 12:00:00"},
        {{2026, 12, 22, 23, 59, 59, 2}, &en, "'26 12/22 (Tue) PM 11:59:59"},
        {{2000, 1, 1, 11, 59, 59, 6}, &de, "'00 01.01 (Sa.) AM 11:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockCaption(c.at, *c.locale), std::string(c.caption) + "\u3000Tapisto") << c.caption;
}

}  // namespace
}  // namespace tapisto::testing
