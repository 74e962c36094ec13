// SPDX-License-Identifier: MIT
#include "core/startup.h"

#include "core/conversions.h"
#include "core/countdown.h"
#include "core/main_window.h"
#include "core/module1.h"
#include "core/settings.h"
#include "core/wallpaper_table.h"
#include "platform/lists/file_list.h"
#include "platform/services/msg_box.h"
#include "platform/common/numbered_error.h"
#include "platform/services/program_end.h"
#include "platform/services/program_folder.h"
#include "platform/services/random_source.h"
#include "platform/services/screen_metrics.h"

namespace tapisto {

namespace {

// Step 5: point File1 at PathName. A missing folder falls back silently to
// the program's own; any other failure is fatal.
void pointFileListAtFolder(Module1& m, Platform& p, MainWindow& window)
{
    try {
        window.File1().setPath(m.settings.PathName);
    } catch (const NumberedError& e) {
        if (e.number() != error::PathNotFound) {
            p.messageBox.show(standardErrorText(e.number()), mb::OkOnly);
            p.end.endNow();
        }
        // PathName changes before the retry and stays changed even if that fails too, so the text
        // box in step 8 and the paths built from table entries name the program's folder, not the
        // missing one.
        m.settings.PathName = p.programFolder.path();
        try {
            window.File1().setPath(m.settings.PathName);
        } catch (const NumberedError&) {
            // The program's own folder cannot be listed either: start with an
            // empty table rather than fail; the user can pick a folder.
        }
    }
}

// Mode 1 shows SSPanel1, enables Text2 and calls StartCountdown; mode 0 shows Label7 instead, sets
// a span of 1 and enables Timer1 directly. Any other stored Mode_Flag touches nothing, so Label7
// then stays hidden as step 11 left it.
void setUpMode(Module1& m, Platform& p, MainWindow& window)
{
    switch (m.settings.Mode_Flag) {
    case 1:
        window.setOption1(0, false);
        window.setOption1(1, true);
        window.setSSPanel1Visible(true);
        window.setLabel7Visible(false);
        window.setText2Enabled(true);
        StartCountdown(m, p, window);
        break;
    case 0:
        window.setOption1(0, true);
        window.setOption1(1, false);
        window.setSSPanel1Visible(false);
        window.setLabel7Visible(true);
        window.setText2Enabled(false);
        m.countdown.CountdownSpan = 1;
        window.setTimer1Enabled(true);
        break;
    default:
        break;
    }
}

}  // namespace

// Each axis is converted with its own twips-per-pixel factor, as the two may differ.
void MeasureWindow(Module1& m, Platform& p, const MainWindow& window)
{
    m.WindowWidthPx = twipsToPixels(window.widthTwips(), p.screen.twipsPerPixelX());
    m.WindowHeightPx = twipsToPixels(window.heightTwips(), p.screen.twipsPerPixelY());
}

void Form_Load(Module1& m, Platform& p, MainWindow& window)
{
    p.random.randomize();                                     // 1
    // Must come before the steps below that branch on IconFlag, PathName, ConfFlag and Mode_Flag.
    LoadSettings(m, p, window);                               // 2
    window.Show();                                            // 3
    if (m.settings.IconFlag != 0)                             // 4
        window.ChIcon();
    else
        window.setHeightTwips(kCompactHeightTwips);
    // Has to precede step 6, which copies File1's listing, and step 8, which shows the PathName
    // that a fallback here may have replaced.
    pointFileListAtFolder(m, p, window);                      // 5
    LoadWallpaperTable(m, window.File1());                    // 6
    window.GetCpuType();                                      // 7
    window.GetMemStatus();
    window.setText1(m.settings.PathName);                     // 8
    window.setText2(decimalText(m.settings.IntervalTime));
    // The check box has three states; any other stored value shows unticked.
    const int16_t conf = m.settings.ConfFlag;
    window.setCheck1(conf >= 0 && conf <= 2 ? conf : 0);
    m.Dragging = 0;                                           // 9
    // Comes after step 4, so that the compact height, where it applies, is what gets measured.
    MeasureWindow(m, p, window);                              // 10
    if (m.settings.ConfFlag == 1)
        window.ApplyTopmost(true);
    // Label7 takes over SSPanel1's rectangle, so the two overlap; modes 0 and 1 in setUpMode each
    // show just one of them.
    window.setLabel7Visible(false);                           // 11
    window.setLabel7Rect(window.SSPanel1Rect());
    setUpMode(m, p, window);                                  // 12
    // An empty table gives 0, which passes the test below, and ApplyWallpaper then returns because
    // WallpaperCount is 0. With -1, CurrentIndex and the desktop stay as they are.
    const int16_t index = PickExistingIndex(m, p);           // 13
    if (index >= 0) {
        m.wallpapers.CurrentIndex = index;
        ApplyWallpaper(m, p, index);
    }
}

void ConfirmExit(Module1& m, Platform& p, MainWindow& window)
{
    const int answer = p.messageBox.show(std::string("Tapisto") + "を終了します。",
                                         mb::Information + mb::OkCancel, std::string("Tapisto"));
    if (answer == mb::Cancel)
        return;
    if (answer == mb::Ok) {
        // Saving has to come before endNow, which ends the program.
        SaveSettings(m, p, window);
        p.end.endNow();
    }
}

void Form_QueryUnload(Module1& m, Platform& p, MainWindow& window, int16_t& /*Cancel*/,
                      int16_t& /*UnloadMode*/)
{
    if (m.settings.IconFlag == 1)
        window.setCaption("Tapisto");
    SaveSettings(m, p, window);
}

}  // namespace tapisto
