// SPDX-License-Identifier: MIT
// Mini mode, dragging the strip, and the mouse actions on the gauge and the
// title label.

#include "core/conversions.h"
#include "core/countdown.h"
#include "core/startup.h"
#include "core/wallpaper_table.h"
#include "form1.h"
#include "platform/toolkit/cursor.h"
#include "platform/toolkit/event_loop.h"
#include "platform/services/screen_metrics.h"
#include "platform/toolkit/window_system.h"

namespace tapisto {

namespace {

constexpr float kMiniHeightTwips = 216 + 40;  // Label4(0).Top + 40
constexpr float kMiniWidthTwips = 2340;       // Command3(0).Left
constexpr float kRestoredWidthTwips = 2916;
// One frame: a drag pass waits at most this long for events before it polls.
constexpr int kDragPassWaitMs = 16;

}  // namespace

void Form1::ChIcon()
{
    setCaption("");
    setHeightTwips(kMiniHeightTwips);
    setOuterWidthTwips(kMiniWidthTwips);
    showReadout(false);
}

void Form1::leaveMiniMode()
{
    m_.settings.IconFlag = 0;
    setCaption(nowCaption());
    showReadout(true);
    setHeightTwips(kCompactHeightTwips);
    setOuterWidthTwips(kRestoredWidthTwips);
}

void Form1::showReadout(bool shown)
{
    // The strip's height reaches a few pixels into the "CPU"/"Memory" row;
    // the strip shows the gauge row only.
    for (const char* name : {"Label4_0", "Label4_1", "Label5_0", "Label5_1"})
        controls_.get<Control>(name).setVisible(shown);
}

void Form1::Label4_MouseDown(int /*Index*/, int /*Button*/, int Shift)
{
    if (Shift == 1) {
        m_.settings.IconFlag = 1;
        ChIcon();
    }
}

void Form1::Label5_MouseDown(int Index, int Button, int Shift) { Label4_MouseDown(Index, Button, Shift); }

void Form1::Label7_DblClick()
{
    if (m_.settings.IconFlag == 1)
        leaveMiniMode();
}

void Form1::SSPanel1_DblClick() { Label7_DblClick(); }

void Form1::Label7_MouseDown(int Button, int Shift)
{
    if (Button == 2 && Shift == 1) {
        // An immediate change: CurrentIndex and the countdown are left alone.
        const int16_t index = PickExistingIndex(m_, p_);
        ApplyWallpaper(m_, p_, index);  // -1, none left, does nothing
    } else if (Button == 1 && m_.settings.IconFlag == 1) {
        startDrag();
    }
}

void Form1::SSPanel1_MouseDown(int Button, int Shift)
{
    if (Button == 2 && Shift == 1)
        ForceNearExpiry(m_, p_, *this);
    else if (Button == 2)
        RestartCountdown(m_, p_, *this);
    else if (Button == 1 && m_.settings.IconFlag == 1)
        startDrag();
}

void Form1::Label7_MouseUp() { m_.Dragging = 0; }
void Form1::SSPanel1_MouseUp() { m_.Dragging = 0; }

void Form1::startDrag()
{
    m_.Dragging = 1;
    (void)p_.cursor.GetCursorPos(m_.CursorPos);
    m_.DragOffsetX = roundToInt32(double(p_.screen.twipsPerPixelX()) * m_.CursorPos.x - leftTwips_);
    m_.DragOffsetY = roundToInt32(double(p_.screen.twipsPerPixelY()) * m_.CursorPos.y - topTwips_);
    MoveForm();
}

void Form1::MoveForm()
{
    const POINT pressedAt = m_.CursorPos;
    while (m_.Dragging != 0) {
        p_.events.yield(kDragPassWaitMs);
        (void)p_.cursor.GetCursorPos(m_.CursorPos);
        // Where only the window manager may move the window, it takes the
        // drag over once the pointer moves with the button held; a click
        // that does not move stays the program's, so a double-click still
        // reaches the strip. The corner the manager leaves is read back as
        // any move from outside is.
        const bool moved = m_.CursorPos.x != pressedAt.x || m_.CursorPos.y != pressedAt.y;
        if (moved && p_.cursor.leftButtonHeld() && windows_.startSystemMove(handle())) {
            m_.Dragging = 0;
            break;
        }
        leftTwips_ = float(double(p_.screen.twipsPerPixelX()) * m_.CursorPos.x - m_.DragOffsetX);
        topTwips_ = float(double(p_.screen.twipsPerPixelY()) * m_.CursorPos.y - m_.DragOffsetY);
        placeWindow();
        // A release that went to another window never reaches the strip:
        // the drag also ends once the left button is found up.
        if (!p_.cursor.leftButtonHeld())
            m_.Dragging = 0;
    }
}

}  // namespace tapisto
