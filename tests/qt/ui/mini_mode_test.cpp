// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "core/countdown.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/doubles/recording_window_system.h"
#include "qt_forms.h"

using namespace tapisto;
using namespace tapisto::testing;

namespace {

// Builds a main window on real Qt widgets over fake platform parts and checks what presses and
// double-clicks do to mini mode, the countdown, the wallpaper and dragging. The fixture fills the
// store first and then loads the form, so each test starts with settings already read. Tests
// either call the form's handlers directly or send Qt mouse events to the gauge, then read the
// results from the shared module state and the fakes. A drag runs inside the press call, so
// whatever ends it must be arranged beforehand.
struct MiniWorld {
    QTemporaryDir pics;
    FakePlatform fp;
    RecordingWindowSystem windows;
    Module1 m;
    // Declared last so that it is destroyed first: the form is built from references to the
    // members above.
    std::unique_ptr<QtForm1> form;

    explicit MiniWorld(bool mini = false)
    {
        // Empty files will do, since these tests depend on the folder's listing and not on
        // pictures. Each QFile closes at the end of its pass.
        for (const char* name : {"a.bmp", "b.bmp"}) {
            QFile f(pics.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
        // The store must be filled before Form_Load, which takes the folder and the mini flag from
        // it.
        fp.store.put("PathName", pics.path().toStdString());
        fp.store.put("IconFlag", mini ? "1" : "0");
        fp.random.draws = {0.0f};
        form = std::make_unique<QtForm1>(m, fp.platform, windows);
        form->Form_Load();
        // Drops whatever loading asked of the desktop, so a test counts its own calls from zero.
        fp.desktop.calls.clear();
    }
};

enum class Target { Label4_0, Label4_1, Label5_0, Label5_1, Label7, SSPanel1 };
enum class Outcome { Nothing, EntersMini, ChangesWallpaper, FallsDue, Restarts, Drags };

void press(Form1& f, Target c, int button, int shift)
{
    switch (c) {
    case Target::Label4_0: f.Label4_MouseDown(0, button, shift); break;
    case Target::Label4_1: f.Label4_MouseDown(1, button, shift); break;
    case Target::Label5_0: f.Label5_MouseDown(0, button, shift); break;
    case Target::Label5_1: f.Label5_MouseDown(1, button, shift); break;
    case Target::Label7: f.Label7_MouseDown(button, shift); break;
    case Target::SSPanel1: f.SSPanel1_MouseDown(button, shift); break;
    }
}

}  // namespace

TEST(MiniModeHandlers, PressesDoWhatTheirButtonAndModifiersSay)
{
    const struct {
        Target control;
        // The shift value is matched whole, not bit by bit: on Label4, 1 enters mini mode but 3
        // does nothing, and on SSPanel1 with button 2, 1 makes the countdown fall due while 0, 3
        // and 4 restart it.
        int button, shift;
        bool mini;
        Outcome outcome;
    } cases[] = {
        {Target::Label4_0, 1, 1, false, Outcome::EntersMini},
        {Target::Label4_1, 2, 1, false, Outcome::EntersMini},
        {Target::Label5_0, 4, 1, false, Outcome::EntersMini},
        {Target::Label5_1, 1, 1, false, Outcome::EntersMini},
        {Target::Label4_0, 1, 3, false, Outcome::Nothing},  // Shift with Ctrl is not Shift
        {Target::Label5_1, 1, 0, false, Outcome::Nothing},
        {Target::Label7, 2, 1, false, Outcome::ChangesWallpaper},
        {Target::Label7, 2, 1, true, Outcome::ChangesWallpaper},
        {Target::Label7, 2, 0, true, Outcome::Nothing},
        {Target::Label7, 1, 0, false, Outcome::Nothing},  // a title bar moves it then
        {Target::Label7, 1, 0, true, Outcome::Drags},
        {Target::Label7, 1, 1, true, Outcome::Drags},
        {Target::SSPanel1, 2, 1, false, Outcome::FallsDue},
        {Target::SSPanel1, 2, 0, false, Outcome::Restarts},
        {Target::SSPanel1, 2, 3, false, Outcome::Restarts},
        {Target::SSPanel1, 2, 4, true, Outcome::Restarts},
        {Target::SSPanel1, 1, 0, false, Outcome::Nothing},
        {Target::SSPanel1, 1, 0, true, Outcome::Drags},
        {Target::SSPanel1, 4, 0, true, Outcome::Nothing},
    };
    for (const auto& c : cases) {
        // A new world per row keeps one press from affecting the next.
        MiniWorld w(c.mini);
        const std::string what = "control " + std::to_string(int(c.control)) + " button " +
                                 std::to_string(c.button) + " shift " + std::to_string(c.shift) +
                                 (c.mini ? " mini" : "");
        w.fp.elapsed.seconds = 40000.4;
        // 39000 is neither "now" (40000) nor one span before it (39400), so an untouched countdown
        // can be told from a restarted one and from one made due.
        w.m.countdown.CountdownStart = 39000;
        w.m.wallpapers.CurrentIndex = 1;
        // Must be set before the press: the handler does not return while the drag lasts, so the
        // release has to come from inside its yield.
        w.fp.events.onYield = [&](int) { w.form->SSPanel1_MouseUp(); };
        press(*w.form, c.control, c.button, c.shift);

        // The || binds before the ?:, so the flag is expected to be 1 after entering mini mode or
        // when the row began in it. No row here leaves it.
        EXPECT_EQ(w.m.settings.IconFlag, c.outcome == Outcome::EntersMini || c.mini ? 1 : 0) << what;
        EXPECT_EQ(w.fp.desktop.calls.size(), c.outcome == Outcome::ChangesWallpaper ? 1u : 0u) << what;
        // The index is 1 before and after in every row, so a wallpaper change shows in the desktop
        // call count, not here.
        EXPECT_EQ(w.m.wallpapers.CurrentIndex, 1) << what;
        EXPECT_EQ(w.fp.events.passes > 0, c.outcome == Outcome::Drags) << what;
        EXPECT_EQ(w.m.Dragging, 0) << what;
        // Falling due moves the start back by the whole span of 600 seconds, to 39400; a restart
        // takes the current time without its fraction, 40000.
        const int32_t start = c.outcome == Outcome::FallsDue   ? 40000 - 600
                              : c.outcome == Outcome::Restarts ? 40000
                                                               : 39000;
        EXPECT_EQ(w.m.countdown.CountdownStart, start) << what;
        if (c.outcome == Outcome::EntersMini) {
            EXPECT_EQ(w.form->windowTitle(), "") << what;
            EXPECT_EQ(w.form->frameGeometry().width(), 156) << what;  // 2340 twips
            EXPECT_EQ(w.form->frameGeometry().height(), 17) << what;  // 256 twips
        }
    }
}

TEST(MiniModeLeave, ADoubleClickInMiniModeDragsThenRestoresTheCompactWindow)
{
    MiniWorld w(true);
    EXPECT_EQ(w.form->windowTitle(), "");
    w.fp.events.onYield = [&](int) { w.form->SSPanel1_MouseUp(); };
    w.form->SSPanel1_MouseDown(1, 0);  // the first press of the double-click
    // One pass is enough: the release arrives in the first yield and the drag stops there.
    EXPECT_EQ(w.fp.events.passes, 1);
    w.form->SSPanel1_DblClick();
    EXPECT_EQ(w.m.settings.IconFlag, 0);
    EXPECT_TRUE(w.form->windowTitle().endsWith(QStringLiteral("\u3000Tapisto")));
    // Sizes are rounded to the nearest pixel at 15 twips each: 2916 / 15 = 194.4 gives 194, and
    // 940 / 15 = 62.7 gives 63.
    EXPECT_EQ(w.form->frameGeometry().width(), 194);  // 2916 twips
    EXPECT_EQ(w.form->frameGeometry().height(), 63);  // 940 twips

    w.form->SSPanel1_DblClick();  // outside mini mode: nothing
    EXPECT_EQ(w.form->frameGeometry().height(), 63);
}

TEST(MiniModeLeave, MiniModeWhileThePanelIsOpenKeepsTheCountdownPaused)
{
    MiniWorld w;
    w.form->Command3_Click(0);
    EXPECT_EQ(w.form->frameGeometry().height(), 220);
    w.form->Label4_MouseDown(0, 1, 1);
    EXPECT_EQ(w.m.SettingsOpen, 1);
    // Leaving mini mode gives the compact height of 63, not the open panel's 220, although
    // SettingsOpen stays 1 throughout.
    w.form->Label7_DblClick();
    EXPECT_EQ(w.form->frameGeometry().height(), 63);
    EXPECT_EQ(w.m.SettingsOpen, 1);
}

// Real double-clicks on the strip: only the left button restores the window;
// a right double-click is two presses, each restarting the countdown.
TEST(MiniModeHandlers, OnlyTheLeftButtonDoubleClicks)
{
    MiniWorld w(true);
    auto* gauge = w.form->findChild<QWidget*>("SSPanel1");
    ASSERT_NE(gauge, nullptr);
    const auto doubleClick = [&](Qt::MouseButton button) {
        const QPointF at(10, 5);
        // Qt sends a double-click event in place of the second press, so a handler for presses
        // alone would miss it.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // In Qt a release event no longer lists the released button among those held.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
            QMouseEvent e(type, at, gauge->mapToGlobal(at), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(gauge, &e);
        }
    };
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        doubleClick(button);
        EXPECT_EQ(w.m.settings.IconFlag, 1) << "button " << int(button);
    }
    // The second press of a right double-click restarts the countdown too.
    w.fp.elapsed.seconds = 100;
    w.m.countdown.CountdownStart = 0;
    const QPointF at(10, 5);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, gauge->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(gauge, &second);
    EXPECT_EQ(w.m.countdown.CountdownStart, 100);

    // No yield callback is set in this test, and the release event is sent after the press has
    // returned, so it could not end the drag.
    w.fp.cursor.held = false;  // the drag of the first press ends at once
    doubleClick(Qt::LeftButton);
    EXPECT_EQ(w.m.settings.IconFlag, 0);
}

