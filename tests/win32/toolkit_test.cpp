// SPDX-License-Identifier: MIT
// The Win32 toolkit against the real API under wine (its null display
// driver: real windows and controls, no X server).

#include "platform/common/numbered_error.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_folder_listing.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_high_contrast.h"
#include "platform/win32/win32_list_controls.h"
#include "platform/win32/win32_listing.h"
#include "platform/win32/win32_locale_format.h"
#include "platform/win32/win32_msg_box.h"
#include "platform/win32/win32_screen_metrics.h"
#include "platform/win32/win32_toolkit.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <cmath>
#include <thread>
#include <vector>

#include <windows.h>
#include <oleacc.h>

namespace tapisto {
namespace {

using test::errorNumberOf;
using test::TempFolder;
using win32::narrow;
using win32::widen;

// The initialiser goes by position, so it must follow the member order of ControlRow. What a test
// doesn't pass stays zero, unset or empty; a test that wants colours or a font in the row writes
// them into the returned value, as the placed-control test does with `back`, `fore` and `font`.
ControlRow row(const char* name, ControlKind kind, const char* caption = "")
{
    return ControlRow{name, kind, caption, 0, 0, 0, 0, std::nullopt, std::nullopt, {}};
}

// Crosses from the portable Control interface to the Win32 side of the same object. The cast is to
// a reference, so a control that has no ControlCore throws std::bad_cast instead of giving a null
// handle.
HWND hwndOf(Control& c)
{
    return dynamic_cast<win32::ControlCore&>(c).hwnd();
}

LONG_PTR styleOf(HWND h)
{
    return GetWindowLongPtrW(h, GWL_STYLE);
}

// Each test gets a new fixture, hence a fresh tool window without an owner. The order of the
// members matters: the toolkit is built from `listing` and makes `form`, and destruction runs
// backwards, so the window goes before both. Tests mostly use SendMessageW, which on the window's
// own thread calls the window procedure directly and needs no message loop.
class ToolkitTest : public ::testing::Test {
protected:
    Win32FolderListing listing;
    Win32Toolkit toolkit{listing};
    Win32WindowSystem windows;
    std::unique_ptr<Window> form = toolkit.makeWindow({"Form1", "Tapisto", WindowKind::Tool, nullptr, true});
    HWND hwnd() { return reinterpret_cast<HWND>(form->handle()); }
};

TEST_F(ToolkitTest, AToolWindowHasASmallTitleNoControlBoxAndNoTaskBarButton)
{
    const LONG_PTR style = styleOf(hwnd());
    const LONG_PTR ex = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. The comparison asks for both; a mere test
    // for non-zero would pass for a window with a border and no title.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    // One of these bits alone is enough to fail: the mask covers the control box, the sizing
    // border and both size buttons.
    EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);

    // The text mixes ASCII, kanji and an ideographic space, so it has to survive the way from
    // UTF-8 to the window's UTF-16 and back.
    form->setCaption("'98 08/01 (土) PM 03:04:05\u3000Tapisto");
    EXPECT_EQ(form->caption(), "'98 08/01 (土) PM 03:04:05\u3000Tapisto");
    // Kept by the window as set, by whatever sets it: a caption written
    // from outside is the one read, and writing the old one again is heard.
    SetWindowTextW(hwnd(), L"Other");
    EXPECT_EQ(form->caption(), "Other");
    form->setCaption("'98 08/01 (土) PM 03:04:05\u3000Tapisto");
    wchar_t shown[64] = {};
    GetWindowTextW(hwnd(), shown, 64);
    EXPECT_EQ(narrow(shown), "'98 08/01 (土) PM 03:04:05\u3000Tapisto");
    // The size is that of the inside, without title and border; the window itself comes out
    // larger.
    form->setClientSize(190, 47);
    EXPECT_EQ(form->clientWidth(), 190);
    EXPECT_EQ(form->clientHeight(), 47);
}

// Two ways of closing must end in the same handler: WM_CLOSE sent directly, and the system command
// SC_CLOSE, whose default handling sends WM_CLOSE. The default answer to WM_CLOSE destroys the
// window, so IsWindow at the end shows that it did not run.
TEST_F(ToolkitTest, CloseFromOutsideRunsTheHandlerAndLeavesTheWindow)
{
    int closes = 0;
    form->onCloseRequest([&] { ++closes; });
    form->show();
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
    SendMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(IsWindow(hwnd()));
    EXPECT_TRUE(form->visible());
}

// Windows tells every top-level window of a display change; the window
// system passes it on. A rectangle out of reach comes wholly onto the work
// area of the monitor MonitorFromRect finds; one the user can reach stays.
TEST_F(ToolkitTest, ADisplayChangeIsHeardAndARectangleOutOfReachComesOntoTheMonitor)
{
    int changes = 0;
    windows.onMonitorsChanged([&] { ++changes; });
    // The handler is registered on `windows` but the message goes to the form, so this covers the
    // way from a window's procedure to the window system. The wParam is the colour depth, the
    // lParam the new width and height.
    SendMessageW(hwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    EXPECT_EQ(changes, 1);
    // An empty handler takes the old one off. The second WM_DISPLAYCHANGE then leaves the count at
    // 1.
    windows.onMonitorsChanged({});
    SendMessageW(hwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    EXPECT_EQ(changes, 1);

    RECT work{};
    // The expected rectangles are worked out from the work area, so without it the test stops
    // here.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const int right = work.right, bottom = work.bottom;
    // Each case is a rectangle and where it must end up. With a work area ending at x = 1024, a
    // window at 985 has 39 pixels in reach, one short of the 40 asked for, and moves to 1024 - 194
    // = 830; one at 984 has exactly 40 and stays. A rectangle beyond the top left comes to the top
    // left corner. The size is kept throughout.
    const struct {
        PixelRect outer, reached;
    } cases[] = {
        {{4000, 2000, 194, 63}, {right - 194, bottom - 63, 194, 63}},   // far off
        {{right - 39, 100, 194, 63}, {right - 194, 100, 194, 63}},     // 39 pixels in
        {{right - 40, 100, 194, 63}, {right - 40, 100, 194, 63}},      // 40 in: stays
        {{-3000, -3000, 156, 17}, {int(work.left), int(work.top), 156, 17}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windows.reachable(c.outer, 40, 17), c.reached) << c.outer.x << "," << c.outer.y;
}

TEST_F(ToolkitTest, MouseEventsCarryButtonAndShiftAndOnlyTheLeftDoubleClickIsOne)
{
    Label& label = form->addLabel(row("Label4_0", ControlKind::Label, "CPU"), nullptr);
    label.setGeometry({2, 14, 61, 13});
    std::vector<std::string> events;
    // The events are written as "down" or "up", the button, then the shift state. Buttons are 1
    // left, 2 right, 4 middle; the shift state adds 1 for Shift and 2 for Ctrl, so a right press
    // with both gives "down 2 3".
    label.onMouseDown([&](int b, int s) { events.push_back("down " + std::to_string(b) + " " + std::to_string(s)); });
    label.onMouseUp([&](int b, int s) { events.push_back("up " + std::to_string(b) + " " + std::to_string(s)); });
    label.onDblClick([&] { events.push_back("dbl"); });
    HWND h = hwndOf(label);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0);
    SendMessageW(h, WM_LBUTTONUP, MK_SHIFT, 0);
    SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL | MK_SHIFT, 0);
    SendMessageW(h, WM_RBUTTONUP, 0, 0);
    // Windows sends this message in place of the second press of a double click. For the left
    // button it must give "dbl" and no "down"; the release after it is still reported as "up 1 0".
    SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    SendMessageW(h, WM_LBUTTONUP, 0, 0);
    // The middle button has no double click of its own here: its double-click message counts as
    // one more press, "down 4 0".
    SendMessageW(h, WM_MBUTTONDBLCLK, MK_MBUTTON, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"down 1 1", "up 1 1", "down 2 3", "up 2 0", "dbl",
                                                "up 1 0", "down 4 0"}));
    EXPECT_EQ(label.caption(), "CPU");
    EXPECT_EQ(label.geometry(), (PixelRect{2, 14, 61, 13}));
}

// The width `label` would need for its caption in its current font.
int captionWidth(Label& label)
{
    auto& core = dynamic_cast<win32::ControlCore&>(label);
    HDC dc = GetDC(core.hwnd());
    // A device context from GetDC starts with the system font, so the label's font has to be
    // selected first or the width would be that of another face.
    HGDIOBJ old = SelectObject(dc, core.font());
    const std::wstring text = widen(label.caption());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    // The font belongs to the control and must not stay selected in a context that is given back.
    SelectObject(dc, old);
    ReleaseDC(core.hwnd(), dc);
    return size.cx;
}

// First a box that the caption can fit, then one it cannot, to reach the lower limit of the size.
TEST_F(ToolkitTest, ACaptionTooWideForItsLabelGetsASmallerFontDownToTheLeastGiven)
{
    Label& memory = form->addLabel(row("Label5_1", ControlKind::Label, "16,777,216 KByte"), nullptr);
    memory.setFont({"Times New Roman", 9, true});
    memory.setGeometry({67, 26, 87, 13});
    const int before = captionWidth(memory);
    memory.fitCaption(6);
    const int after = captionWidth(memory);
    // Not a strict "less than": if the face found for the name already fits into 87 pixels,
    // nothing has to shrink.
    EXPECT_LE(after, before);
    EXPECT_LE(after, 87);
    // Fitting changes the font and nothing else; text and box stay as they were given.
    EXPECT_EQ(memory.caption(), "16,777,216 KByte");
    EXPECT_EQ(memory.geometry().width, 87);

    // Ten pixels cannot hold fifteen or so characters even at 6 points, so the font now ends at
    // the least size given.
    memory.setGeometry({67, 26, 10, 13});
    memory.fitCaption(6);
    LOGFONTW lf{};
    GetObjectW(dynamic_cast<win32::ControlCore&>(memory).font(), sizeof lf, &lf);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A negative lfHeight is the character height in pixels without internal leading. At 96 DPI, 6
    // points are 6 * 96 / 72 = 8 pixels, so lfHeight would be -8.
    EXPECT_EQ(-lf.lfHeight, int(std::lround(6.0 * dpi / 72)));  // no smaller than asked
}

TEST_F(ToolkitTest, ControlsInsideAnotherArePlacedInItAndClippedByIt)
{
    GaugePanel& gauge = form->addGaugePanel(row("SSPanel1", ControlKind::Gauge), nullptr);
    gauge.setGeometry({2, 2, 152, 10});
    Label& mark = form->addLabel(row("Label6_0", ControlKind::Label), &gauge);
    // Positions are relative to the parent: x 36 is counted from the gauge's left edge. The mark
    // is 15 high in a gauge of 10, and the overhang is cut off because Windows clips a child
    // window to its parent.
    mark.setGeometry({36, 0, 3, 15});
    EXPECT_EQ(GetParent(hwndOf(mark)), hwndOf(gauge));
    EXPECT_EQ(mark.geometry(), (PixelRect{36, 0, 3, 15}));
    // With this style the gauge's own painting leaves out the area of its children; without it,
    // filling the bar would paint over the mark.
    EXPECT_TRUE(styleOf(hwndOf(gauge)) & WS_CLIPCHILDREN);
}

TEST_F(ToolkitTest, OptionButtonsOfOneParentAreExclusiveAndReportEverySelection)
{
    form->show();  // a click reaches a button on a window that is shown
    OptionButton& a = form->addOptionButton(row("Option1_0", ControlKind::Option, "起動時に変更"), nullptr);
    OptionButton& b = form->addOptionButton(row("Option1_1", ControlKind::Option, "時間で変更"), nullptr);
    a.setGeometry({4, 96, 101, 13});
    b.setGeometry({4, 122, 87, 13});
    std::vector<int> clicks;
    a.onClick([&] { clicks.push_back(0); });
    b.onClick([&] { clicks.push_back(1); });
    // Selecting by code runs the click handler as the user's click does: this is the 1 that comes
    // first in `clicks`.
    b.setValue(true);
    EXPECT_TRUE(b.value());
    EXPECT_FALSE(a.value());
    SendMessageW(hwndOf(a), BM_CLICK, 0, 0);  // the user's click
    EXPECT_TRUE(a.value());
    EXPECT_FALSE(b.value());
    // Clearing the selected button selects no other and reports nothing, so `clicks` still has its
    // two entries at the end.
    a.setValue(false);  // by code: none selected
    EXPECT_FALSE(a.value());
    EXPECT_FALSE(b.value());
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
}

// Form1's controls that take the focus, in their parents as the window has
// them: Text1 and Command2 inside Frame1.
class FocusOrderTest : public ToolkitTest {
protected:
    // The controls by name, as plain pointers: the form they were added to owns them. The map is
    // sorted by name, which is neither the order of creation nor the tab order.
    std::map<std::string, Control*> made;
    // The tab order, pointing to the same controls as `made`.
    std::vector<Control*> order;
    // Creation order, parents and tab order all differ, so a focus that follows the tab order
    // cannot come about by the order in which Windows holds the children.
    void SetUp() override
    {
        auto& frame = form->addFrame(row("Frame1", ControlKind::Frame, "壁紙のフォルダ"), nullptr);
        frame.setGeometry({2, 50, 183, 42});
        made["Command3_0"] = &form->addCommandButton(row("Command3_0", ControlKind::Button, "設定"), nullptr);
        made["Command3_2"] = &form->addCommandButton(row("Command3_2", ControlKind::Button, "終了"), nullptr);
        made["Text1"] = &form->addTextBox(row("Text1", ControlKind::TextBox), &frame);
        made["Command2"] = &form->addCommandButton(row("Command2", ControlKind::Button, "参照"), &frame);
        made["Option1_0"] = &form->addOptionButton(row("Option1_0", ControlKind::Option, "起動時に変更"), nullptr);
        made["Option1_1"] = &form->addOptionButton(row("Option1_1", ControlKind::Option, "時間で変更"), nullptr);
        made["Text2"] = &form->addTextBox(row("Text2", ControlKind::TextBox), nullptr);
        made["Command3_1"] = &form->addCommandButton(row("Command3_1", ControlKind::Button, "OK"), nullptr);
        made["Check1"] = &form->addCheckBox(row("Check1", ControlKind::CheckBox, "常に前面に表示"), nullptr);
        made["File1"] = &form->addFileListBox(row("File1", ControlKind::FileList), nullptr);
        int y = 0;
        // Each control gets a y of its own in the order of the names: Check1 20, Command2 40,
        // Command3_0 60 and so on.
        for (auto& [name, control] : made)
            control->setGeometry({0, y += 20, 60, 18});
        // The selected button is the one Tab stops at in the option group, so this choice decides
        // what the tab test expects.
        dynamic_cast<OptionButton*>(made["Option1_1"])->setValue(true);
        // The two option buttons must be neighbours here, since they form one group; Text2 right
        // behind them is the control at which that group ends.
        for (const char* name : {"Option1_0", "Option1_1", "Text2", "Command3_0", "Command3_1", "Command2",
                                 "Text1", "Command3_2", "File1", "Check1"})
            order.push_back(made[name]);
        form->setTabOrder(order);
        form->show();
        // The key presses below go to whatever GetFocus returns, so the form has to be the active
        // window first.
        SetForegroundWindow(hwnd());
        SetActiveWindow(hwnd());
    }
    // Gives the name of the control that has the focus, or "?" when it is on none of them, so that
    // a failed comparison shows it as such.
    std::string focused()
    {
        for (auto& [name, control] : made)
            if (hwndOf(*control) == GetFocus())
                return name;
        return "?";
    }
    // A key as the user presses it: through the program's message loop.
    std::string press(UINT key, bool shift = false)
    {
        // A message built by hand does not change the thread's key state, and Shift is read from
        // that state, not from the message. The high bit, 0x80, means that the key is down.
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        // The lParam of 1 is the repeat count. The message goes through the loop's dispatch,
        // because sending it straight to the control would pass by whatever the loop does with Tab
        // and the arrows.
        MSG down{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
        Win32EventLoop::dispatch(down);
        // The focus is asked for again: the key going down may have moved it, and the release
        // belongs to the new control. 0xC0000001 is repeat count 1 with the two top bits that mark
        // a key being released.
        MSG up{GetFocus(), WM_KEYUP, key, LPARAM(0xC0000001), 0, {}};
        Win32EventLoop::dispatch(up);
        // Shift is let go again, so the next press starts from a clear state.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        return focused();
    }
};

TEST_F(FocusOrderTest, TabFollowsTheOrderGivenWhateverTheParent)
{
    SetFocus(hwndOf(*made["Command3_0"]));
    ASSERT_EQ(focused(), "Command3_0");
    std::vector<std::string> seen;
    // Ten controls with the two option buttons as one stop make nine stops. Starting on
    // Command3_0, eight presses visit all the others and end on Text2, the stop just before the
    // start.
    for (int i = 0; i < 8; ++i)
        seen.push_back(press(VK_TAB));
    // The option group is one stop, on its selected button.
    EXPECT_EQ(seen, (std::vector<std::string>{"Command3_1", "Command2", "Text1", "Command3_2", "File1",
                                              "Check1", "Option1_1", "Text2"}));
    // Backwards from Text2 the group is again one stop: Option1_0 is passed over, and the next
    // step wraps from the head of the order to its end, Check1.
    EXPECT_EQ(press(VK_TAB, true), "Option1_1");
    EXPECT_EQ(press(VK_TAB, true), "Check1");
}

TEST_F(FocusOrderTest, TheOptionButtonsAreOneGroupThatTheArrowsMoveAndSelect)
{
    auto& a = *dynamic_cast<OptionButton*>(made["Option1_0"]);
    auto& b = *dynamic_cast<OptionButton*>(made["Option1_1"]);
    std::vector<int> clicks;
    a.onClick([&] { clicks.push_back(0); });
    b.onClick([&] { clicks.push_back(1); });
    // WS_GROUP marks the first control of a group, and the group runs up to the next control that
    // has the style. So the first button must have it, the second must not, and the control behind
    // them must have it again, or the arrows would run on into Text2.
    EXPECT_TRUE(styleOf(hwndOf(a)) & WS_GROUP);
    EXPECT_FALSE(styleOf(hwndOf(b)) & WS_GROUP);
    EXPECT_TRUE(styleOf(hwndOf(*made["Text2"])) & WS_GROUP);  // the group ends before it
    // This button is selected already, so giving it the focus adds no click.
    SetFocus(hwndOf(b));
    // An arrow moves the focus and the selection together, and each move is reported like a click:
    // the 0 and the 1 in `clicks`.
    EXPECT_EQ(press(VK_UP), "Option1_0");
    EXPECT_TRUE(a.value());
    EXPECT_FALSE(b.value());
    EXPECT_EQ(press(VK_DOWN), "Option1_1");
    EXPECT_TRUE(b.value());
    EXPECT_FALSE(a.value());
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    // Tab leaves the group and Shift+Tab comes back to its selected button.
    EXPECT_EQ(press(VK_TAB), "Text2");
    // A selection made by code also moves the group's tab stop. Shift+Tab from Text2 now lands on
    // Option1_0, where it would have been Option1_1 before.
    a.setValue(true);
    EXPECT_EQ(press(VK_TAB, true), "Option1_0");
}

TEST_F(ToolkitTest, TheCheckBoxIsGreyedOnlyByCode)
{
    form->show();  // a click reaches a button on a window that is shown
    CheckBox& check = form->addCheckBox(row("Check1", ControlKind::CheckBox, "常に前面に表示"), nullptr);
    check.setGeometry({7, 146, 108, 13});
    EXPECT_EQ(check.value(), 0);
    // The value is 0 for clear, 1 for checked and 2 for greyed.
    check.setValue(2);
    EXPECT_EQ(check.value(), 2);
    // Clicks go from 2 to 1, then to 0, then to 1 again. None of them gives 2, as it would in a
    // box that cycles through three states by itself.
    const int16_t after[] = {1, 0, 1};
    for (int16_t expected : after) {
        SendMessageW(hwndOf(check), BM_CLICK, 0, 0);
        EXPECT_EQ(check.value(), expected);
    }
}

TEST_F(ToolkitTest, ButtonsClickAndAColouredOneIsDrawnByTheProgram)
{
    form->show();  // a click reaches a button on a window that is shown
    CommandButton& ok = form->addCommandButton(row("Command3_1", ControlKind::Button, "OK"), nullptr);
    CommandButton& plain = form->addCommandButton(row("Command3_0", ControlKind::Button, "設定"), nullptr);
    ok.setGeometry({139, 144, 46, 18});
    int clicks = 0;
    ok.onClick([&] { ++clicks; });
    // Colours are in COLORREF order, 0x00BBGGRR: this one has full blue and green and no red,
    // which is cyan. The second argument, the text colour, is left unset.
    ok.setColours(0x00FFFF00, std::nullopt);
    plain.setColours(std::nullopt, std::nullopt);
    SendMessageW(hwndOf(ok), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    // The button type is a number in the low bits and not a set of flags, so it is masked and
    // compared. BS_PUSHBUTTON is 0 and could not be found by testing a bit.
    EXPECT_EQ(styleOf(hwndOf(ok)) & BS_TYPEMASK, BS_OWNERDRAW);
    // Setting no colour leaves the button to Windows, even though setColours was called.
    EXPECT_EQ(styleOf(hwndOf(plain)) & BS_TYPEMASK, BS_PUSHBUTTON);
    ok.setEnabled(false);
    EXPECT_FALSE(ok.enabled());
}

TEST_F(ToolkitTest, TextBoxesKeepJapaneseText)
{
    TextBox& text = form->addTextBox(row("Text1", ControlKind::TextBox), nullptr);
    // Kanji, katakana and backslashes must come back unchanged from the edit control, which holds
    // UTF-16.
    text.setText("C:\\Users\\ユーザー\\壁紙");
    EXPECT_EQ(text.text(), "C:\\Users\\ユーザー\\壁紙");
    text.setEnabled(false);
    EXPECT_FALSE(text.enabled());
}

// Paints `control` into a bitmap of its size and gives the pixel at (x, y).
COLORREF paintedPixel(win32::ControlCore& control, int width, int height, int x, int y)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context: a new memory context holds a monochrome one,
    // and a bitmap compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Calling paint directly needs neither a shown window nor a pending WM_PAINT, so the picture
    // depends on the control's state alone.
    control.paint(dc, RECT{0, 0, width, height});
    const COLORREF pixel = GetPixel(dc, x, y);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// The rows of ink (darker than a faint edge on white) in `height` rows
// painted by `paint` into a white bitmap `width` wide.
int inkRowCount(int width, int height, const std::function<void(HDC, const RECT&)>& paint)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, and 32 bits a pixel leave no padding
    // at the row ends. Pixel (x, y) is therefore simply at y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // `bits` points into memory that belongs to the bitmap and is gone once the bitmap is deleted,
    // so the counting has to come before the clean-up.
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    // Text output with ETO_OPAQUE and no text is a plain fill with the background colour. The
    // white is needed because a new section is all zero, that is black, and each row would count
    // as ink.
    SetBkColor(dc, RGB(255, 255, 255));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    paint(dc, all);
    // GDI may still hold drawing calls in its batch; they must be carried out before the pixels
    // are read straight from memory.
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    int rows = 0;
    // A row counts once, at its first dark pixel. The low byte is the blue part, which is enough
    // for black on white: 0xBF counts as ink, 0xC0 does not.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[y * width + x] & 0xFF) < 0xC0) {
                ++rows;
                break;
            }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return rows;
}

// A caption whose face has a taller line than its box (the Japanese faces
// wine substitutes, a serif face's descenders) keeps all its glyphs' rows:
// as many as the same text drawn with room to spare.
TEST_F(ToolkitTest, ALabelsCaptionShowsWholeInABoxLowerThanItsFacesLine)
{
    // Heights are in twips, 1/1440 inch, since the number of pixels depends on the screen's DPI.
    const struct {
        const char* caption;
        FontChoice font;
        int heightTwips;
    } cases[] = {
        {"選択ディレクトリ名", {"ＭＳ 明朝", 12, false}, 252},
        {" ファイル名", {"ＭＳ 明朝", 12, false}, 252},
        {"Memory", {"Times New Roman", 9, false}, 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ControlRow r = row("Label", ControlKind::Label, c.caption);
        r.font = c.font;
        Label& label = form->addLabel(r, nullptr);
        label.setFont(c.font);
        // A white ground matches the white bitmap, so only the black glyphs are counted as ink.
        label.setColours(0x00FFFFFF, 0x00000000);
        // At 96 DPI a pixel is 15 twips: 252 gives 16.8, rounded to 17 pixels, and 192 gives 12.8,
        // rounded to 13.
        const int height = int(std::lround(c.heightTwips / Win32ScreenMetrics().twipsPerPixelY()));
        const int shown = inkRowCount(300, height, [&](HDC dc, const RECT& box) {
            dynamic_cast<win32::ControlCore&>(label).paint(dc, box);
        });
        // The reference drawing: the same text in the same font, one box height from the top of a
        // bitmap four boxes high, so neither accents nor descenders are cut off.
        const int free = inkRowCount(300, 4 * height, [&](HDC dc, const RECT&) {
            // The font is only selected and put back, not deleted: fontFor gives the same handle
            // that a label with this font uses.
            HGDIOBJ old = SelectObject(dc, win32::fontFor(c.font));
            SetBkMode(dc, TRANSPARENT);
            const std::wstring text = widen(c.caption);
            TextOutW(dc, 0, height, text.c_str(), int(text.size()));
            SelectObject(dc, old);
        });
        // A caption cut at the top or bottom would have fewer rows of ink than the free drawing.
        EXPECT_EQ(shown, free) << "of a box " << height << " high";
    }
}

TEST_F(ToolkitTest, TheGaugeFillsItsShareOfTheBarInTheFillColour)
{
    GaugePanel& gauge = form->addGaugePanel(row("SSPanel1", ControlKind::Gauge), nullptr);
    auto& core = dynamic_cast<win32::ControlCore&>(gauge);
    // Values outside 0 to 100 are brought to the nearer end and not refused: 140 becomes 100 and
    // -5 becomes 0.
    gauge.setFillPercent(140);
    EXPECT_EQ(gauge.fillPercent(), 100);
    gauge.setFillPercent(-5);
    EXPECT_EQ(gauge.fillPercent(), 0);
    gauge.setFillPercent(50);
    gauge.setFillColor(0x0000FFFF);  // yellow
    EXPECT_EQ(gauge.fillColor(), 0x0000FFFFu);
    // Half of 152 pixels is 76, so x = 30 lies in the filled part and x = 120 in the rest. The
    // rest is only required to differ from the fill.
    EXPECT_EQ(paintedPixel(core, 152, 10, 30, 5), RGB(255, 255, 0));
    EXPECT_NE(paintedPixel(core, 152, 10, 120, 5), RGB(255, 255, 0));
    gauge.setFillPercent(100);
    gauge.setFillColor(0x000000FF);  // red
    EXPECT_EQ(paintedPixel(core, 152, 10, 140, 5), RGB(255, 0, 0));
}

TEST_F(ToolkitTest, ALabelWithoutBackColourShowsItsParentsAndTheWindowsColour)
{
    form->setBackColour(0x00808000);  // teal
    Label& label = form->addLabel(row("Label1_2", ControlKind::Label, "変更時間"), nullptr);
    label.setColours(std::nullopt, 0x00FFFFFF);
    // The last pixel of the 40 by 13 picture, away from the glyphs, shows the ground: 0x00808000
    // read as blue, green, red is RGB(0, 128, 128), the window's colour.
    EXPECT_EQ(paintedPixel(dynamic_cast<win32::ControlCore&>(label), 40, 13, 39, 12), RGB(0, 128, 128));
    Frame& frame = form->addFrame(row("Frame1", ControlKind::Frame, "壁紙のフォルダ"), nullptr);
    frame.setColours(0x00FFFFC0, std::nullopt);
    Label& inner = form->addLabel(row("Inner", ControlKind::Label), &frame);
    // The nearest parent with a colour counts: a label in the frame shows the frame's pale cyan
    // and not the window's teal.
    EXPECT_EQ(paintedPixel(dynamic_cast<win32::ControlCore&>(inner), 10, 10, 5, 5), RGB(0xC0, 0xFF, 0xFF));
}

// Counts the WM_ERASEBKGND the thread's windows are sent while it lives.
class EraseCounter {
public:
    // A WH_CALLWNDPROC hook sees each sent message before the window procedure does. Given the
    // current thread's id, it needs no module handle and leaves other threads alone.
    explicit EraseCounter(HWND window) : hook_(SetWindowsHookExW(WH_CALLWNDPROC, count, nullptr, GetCurrentThreadId()))
    {
        window_ = window;
        erases_ = 0;
    }
    ~EraseCounter() { UnhookWindowsHookEx(hook_); }
    int erases() const { return erases_; }

private:
    // Runs for messages sent to the thread's other windows too, hence the comparison with
    // `window_`: a label that erases itself does not count. The message is passed on to the next
    // hook in either case.
    static LRESULT CALLBACK count(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->hwnd == window_ && message->message == WM_ERASEBKGND)
            ++erases_;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Windows gives a hook procedure no pointer of the caller's, so the window and the count have
    // to be static. Two counters alive at once would share them; use one at a time.
    static inline HWND window_ = nullptr;
    static inline int erases_ = 0;
    HHOOK hook_;
};

TEST_F(ToolkitTest, ControlsHiddenOnAShownWindowAreErasedWithItsNextPaint)
{
    form->setClientSize(200, 120);
    std::vector<Label*> labels;
    // The labels stand at y 10, 30, 50 and 70, from x 10 to 90. Together they cover (10, 10) to
    // (90, 83), the rectangle that is looked for below.
    for (int i = 0; i < 4; ++i) {
        labels.push_back(&form->addLabel(row("Label1_0", ControlKind::Label, "変更時間"), nullptr));
        labels.back()->setGeometry({10, 10 + 20 * i, 80, 13});
    }
    TextBox& text = form->addTextBox(row("Text1", ControlKind::TextBox), nullptr);
    text.setGeometry({10, 95, 80, 20});
    form->show();
    // Carries out the paint that showing the window left pending, so the update region starts
    // empty and whatever appears in it later comes from the hiding.
    UpdateWindow(hwnd());
    {
        // The counter lives in a block of its own, so the hook is gone before the focus is tested.
        EraseCounter counter(hwnd());
        for (Label* label : labels)
            label->setVisible(false);
        EXPECT_EQ(counter.erases(), 0) << "each hide erased the window at once";
        for (Label* label : labels)
            EXPECT_FALSE(label->visible());
        // What the labels covered waits for the next paint.
        RECT update{};
        // FALSE asks without erasing; with TRUE this call would itself send the WM_ERASEBKGND that
        // is being counted.
        ASSERT_TRUE(GetUpdateRect(hwnd(), &update, FALSE));
        // The update rectangle has to contain the area of the four labels and may be larger.
        EXPECT_LE(update.left, 10);
        EXPECT_LE(update.top, 10);
        EXPECT_GE(update.right, 90);
        EXPECT_GE(update.bottom, 83);
        // Sends the pending WM_PAINT at once. One erase then does for all four labels, and no
        // update region is left.
        UpdateWindow(hwnd());
        EXPECT_GE(counter.erases(), 1);
        EXPECT_FALSE(GetUpdateRect(hwnd(), nullptr, FALSE));
    }
    // A control with the focus gives it up as it hides, as ShowWindow does.
    SetFocus(hwndOf(text));
    ASSERT_EQ(GetFocus(), hwndOf(text));
    text.setVisible(false);
    EXPECT_FALSE(text.visible());
    // The focus only has to have left the hidden box; where it went is not checked.
    EXPECT_NE(GetFocus(), hwndOf(text));
    // And one shown again is drawn.
    labels[0]->setVisible(true);
    EXPECT_TRUE(labels[0]->visible());
}

TEST_F(ToolkitTest, APlacedControlIsMadeInItsPlaceFontAndColoursAndTheirSettingDrawsNothingMore)
{
    // As the layout builds a window: placed, added, then given the same
    // geometry, colours and font.
    form->setClientSize(200, 120);
    form->show();
    const FontChoice times{"Times New Roman", 9, true};
    ControlRow l = row("Label4_0", ControlKind::Label, "CPU");
    l.back = 0x00000000;
    l.fore = 0x00FFFFFF;
    l.font = times;
    ControlRow b = row("Command3_1", ControlKind::Button, "OK");
    b.back = 0x00FFFF00;
    const PixelRect at{10, 20, 60, 13}, buttonAt{10, 40, 46, 18};
    // The place applies to the next control that is added, so each call stands directly before its
    // add.
    form->placeNextControl(at);
    Label& label = form->addLabel(l, nullptr);
    form->placeNextControl(buttonAt);
    CommandButton& button = form->addCommandButton(b, nullptr);
    EXPECT_EQ(label.geometry(), at);
    // Compares the handles, not just the looks: the label holds the very font that fontFor gives
    // for this choice.
    EXPECT_EQ(dynamic_cast<win32::ControlCore&>(label).font(), win32::fontFor(times));
    EXPECT_EQ(button.geometry(), buttonAt);
    EXPECT_EQ(styleOf(hwndOf(button)) & BS_TYPEMASK, BS_OWNERDRAW) << "a coloured button is the program's from the start";
    // Paints whatever is pending in the window and its children. No message loop runs in this
    // test, so an update region found later can only come from the calls in between.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ASSERT_FALSE(GetUpdateRect(hwndOf(label), nullptr, FALSE));
    // The same values as at creation, set one by one. A setter that invalidated without comparing
    // would leave an update region behind.
    label.setGeometry(at);
    label.setColours(l.back, l.fore);
    label.setFont(times);
    button.setGeometry(buttonAt);
    button.setColours(b.back, b.fore);
    button.setFont(b.font);
    EXPECT_FALSE(GetUpdateRect(hwndOf(label), nullptr, FALSE)) << "the label was drawn again for nothing";
    EXPECT_FALSE(GetUpdateRect(hwndOf(button), nullptr, FALSE)) << "the button was drawn again for nothing";
    // A real change is drawn.
    label.setColours(0x000000FF, l.fore);
    // The counter-check: with a colour that differs the label does get an update region, so the
    // checks before it are not empty.
    EXPECT_TRUE(GetUpdateRect(hwndOf(label), nullptr, FALSE));
}

TEST_F(ToolkitTest, ALabelWithoutBackColourLetsTheShapeBehindItShow)
{
    // "分" over the right border of the rounded rectangle, as at 96 DPI.
    form->setBackColour(0x00808000);  // teal
    Shape& shape = form->addShape(row("Shape1", ControlKind::Shape), nullptr);
    // The shape spans x 2 to 186, which makes 185 the last column and its right border.
    shape.setGeometry({2, 113, 184, 30});
    Label& minutes = form->addLabel(row("Label1_1", ControlKind::Label, ""), nullptr);
    minutes.setColours(std::nullopt, 0x00FFFFFF);
    minutes.setGeometry({173, 122, 18, 13});
    auto& core = dynamic_cast<win32::ControlCore&>(minutes);
    const COLORREF border = GetSysColor(COLOR_WINDOWTEXT);
    // The label starts at x 173, so the border is its column 185 - 173 = 12; row 6 is y 128, well
    // between the rounded corners.
    EXPECT_EQ(paintedPixel(core, 18, 13, 185 - 173, 6), border);
    // Column 5 is x 178, inside the shape: the window's teal shows there, so the shape has a
    // border but no fill.
    EXPECT_EQ(paintedPixel(core, 18, 13, 5, 6), RGB(0, 128, 128));
    // Column 16 is x 189, to the right of the border.
    EXPECT_EQ(paintedPixel(core, 18, 13, 16, 6), RGB(0, 128, 128));  // beyond the shape
    // A label with a colour of its own covers what is behind it.
    minutes.setColours(0x0000FF00, std::nullopt);
    EXPECT_EQ(paintedPixel(core, 18, 13, 185 - 173, 6), RGB(0, 255, 0));
}

// The owner-drawn button's face and text colour at (x, y) of its picture.
COLORREF drawnButtonPixel(win32::Win32CommandButton& button, int width, int height, int x, int y)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Stands in for what Windows hands over with WM_DRAWITEM. The zeroed itemState means neither
    // pressed, nor focused, nor disabled.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button.hwnd();
    item.hDC = dc;
    item.rcItem = {0, 0, width, height};
    button.onDrawItem(item);
    const COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixel;
}

TEST_F(ToolkitTest, InHighContrastEveryControlShowsTheSystemsColours)
{
    // Wine cannot switch high contrast on (SPI_SETHIGHCONTRAST fails there):
    // the test answers the question itself.
    struct Restore {
        // The answer set here holds beyond this test's objects, so it has to be taken back even
        // when the test ends early; std::nullopt leaves the question to the system again.
        ~Restore() { win32::overrideHighContrast(std::nullopt); }
    } restore;
    form->setBackColour(0x00808000);  // teal
    Label& credit = form->addLabel(row("Label2", ControlKind::Label, "© KWZ"), nullptr);
    credit.setColours(0x00FFFF00, std::nullopt);  // cyan
    Label& minutes = form->addLabel(row("Label1_1", ControlKind::Label, "分"), nullptr);
    minutes.setColours(std::nullopt, 0x00FFFFFF);
    Frame& frame = form->addFrame(row("Frame1", ControlKind::Frame, "壁紙のフォルダ"), nullptr);
    frame.setColours(0x00FFFFC0, std::nullopt);  // pale cyan
    auto& ok = dynamic_cast<win32::Win32CommandButton&>(
        form->addCommandButton(row("Command3_1", ControlKind::Button, "OK"), nullptr));
    ok.setColours(0x00FFFF00, std::nullopt);
    auto core = [](Control& c) -> win32::ControlCore& { return dynamic_cast<win32::ControlCore&>(c); };
    HDC dc = GetDC(hwnd());
    // Asks the form what Windows asks the parent of a static control before drawing it. The result
    // is a brush handle, or whatever the default handling gives.
    auto ctlColour = [&](Control& c) {
        return SendMessageW(hwnd(), WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(hwndOf(c)));
    };

    // First the normal state as a baseline: each control shows its own colour, and the label
    // without one the window's teal.
    win32::overrideHighContrast(false);
    EXPECT_EQ(paintedPixel(core(credit), 40, 13, 1, 1), RGB(0, 255, 255));
    EXPECT_EQ(paintedPixel(core(minutes), 18, 13, 1, 1), RGB(0, 128, 128));
    EXPECT_EQ(paintedPixel(core(frame), 100, 40, 50, 30), RGB(0xC0, 0xFF, 0xFF));
    EXPECT_EQ(drawnButtonPixel(ok, 46, 18, 4, 4), RGB(0, 255, 255));
    // The argument is the system colour to use when none is set; this label has white of its own,
    // so that is what comes back.
    EXPECT_EQ(core(minutes).textColour(COLOR_BTNTEXT), RGB(255, 255, 255));
    EXPECT_NE(ctlColour(frame), 0);

    // No colour is set again after the switch. The same controls must follow the new answer at
    // their next painting, with their own colours still stored.
    win32::overrideHighContrast(true);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(paintedPixel(core(credit), 40, 13, 1, 1), face);
    EXPECT_EQ(paintedPixel(core(minutes), 18, 13, 1, 1), face);
    EXPECT_EQ(paintedPixel(core(frame), 100, 40, 50, 30), face);
    EXPECT_EQ(drawnButtonPixel(ok, 46, 18, 4, 4), face);
    EXPECT_EQ(core(minutes).textColour(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT));
    // In high contrast the form adds nothing of its own: its answer equals that of the default
    // window procedure.
    EXPECT_EQ(ctlColour(frame), DefWindowProcW(hwnd(), WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(hwndOf(frame))));
    ReleaseDC(hwnd(), dc);
}

TEST_F(ToolkitTest, ThePictureBoxPrintsNumbersWithTheirLeadingBlank)
{
    PictureBox& picture = form->addPictureBox(row("Picture1", ControlKind::Picture), nullptr);
    picture.Print(12);
    // The blank takes the place of the sign: 12 prints as " 12", while -1 uses that place for its
    // minus.
    EXPECT_EQ(picture.printed(), " 12");
    // Cls empties the box first, so that the next check sees the second number alone.
    picture.Cls();
    picture.Print(-1);
    EXPECT_EQ(picture.printed(), "-1");
}

TEST_F(ToolkitTest, TheTimerTicksThroughTheMessageLoop)
{
    std::unique_ptr<Timer> timer = toolkit.makeTimer();
    int ticks = 0;
    timer->onTimer([&] { ++ticks; });
    timer->setInterval(10);
    // An interval alone does not start the timer; it has to be enabled as well.
    EXPECT_FALSE(timer->enabled());
    timer->setEnabled(true);
    EXPECT_TRUE(timer->enabled());
    Win32EventLoop events;
    // Five seconds is the limit for a timer that does not tick. Three ticks, not one, show that it
    // repeats.
    const DWORD deadline = GetTickCount() + 5000;
    while (ticks < 3 && GetTickCount() < deadline)
        events.yield(100);
    EXPECT_GE(ticks, 3);
    timer->setEnabled(false);
    EXPECT_FALSE(timer->enabled());
}

// showModal does not return until the window is hidden, so everything that happens meanwhile has
// to be arranged in the handlers beforehand.
TEST_F(ToolkitTest, AModalWindowDisablesItsOwnerUntilItIsHidden)
{
    form->show();
    std::unique_ptr<Window> chooser = toolkit.makeWindow({"Form2", "フォルダの選択", WindowKind::Modal, form.get(), false});
    HWND owner = hwnd();
    int activations = 0;
    bool ownerDisabled = false;
    chooser->onActivate([&] {
        ++activations;
        ownerDisabled = !IsWindowEnabled(owner);
        // The user answers later: the hide comes through the message loop.
        PostMessageW(reinterpret_cast<HWND>(chooser->handle()), WM_CLOSE, 0, 0);
    });
    // A close request does nothing to the window by itself; this handler's hide is what ends
    // showModal.
    chooser->onCloseRequest([&] { chooser->hide(); });
    chooser->showModal();
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(ownerDisabled);
    // The owner is usable again by the time showModal returns.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(chooser->visible());
    EXPECT_EQ(GetWindow(reinterpret_cast<HWND>(chooser->handle()), GW_OWNER), owner);
    // Hiding did not destroy the window, so it can be shown again, and the activation handler runs
    // once for each showing.
    chooser->showModal();
    EXPECT_EQ(activations, 2);
}

TEST_F(ToolkitTest, TheModalWindowHasANormalTitleAndATaskBarButtonButNoControlBox)
{
    std::unique_ptr<Window> chooser = toolkit.makeWindow({"Form2", "Tapisto", WindowKind::Modal, form.get(), false});
    HWND h = reinterpret_cast<HWND>(chooser->handle());
    const LONG_PTR style = styleOf(h);
    const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_FALSE(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_FALSE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);  // owned, yet on the task bar
    // Zero means that the window has no small icon.
    EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_SMALL, 0), 0);
    chooser->setClientSize(330, 254);
    RECT outer{}, client{};
    GetWindowRect(h, &outer);
    GetClientRect(h, &client);
    // What is left of the outer height after the inside and the two frame edges must be a normal
    // title bar, not the lower one of a tool window. With an edge of 3 and a title of 19, an
    // inside of 254 makes 254 + 6 + 19 = 279.
    EXPECT_EQ(outer.bottom - outer.top - client.bottom - 2 * GetSystemMetrics(SM_CYFIXEDFRAME),
              GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(ToolkitTest, AModalWindowComesUpWhereItsActivationPutItLastTime)
{
    form->show();
    windows.moveOuter(form->handle(), 100, 80);
    std::unique_ptr<Window> chooser = toolkit.makeWindow({"Form2", "Tapisto", WindowKind::Modal, form.get(), false});
    std::vector<PixelRect> atActivation;
    // The place is noted before the handler moves the window, so the second entry is where
    // showModal itself brought it up. The hide at the end lets showModal return without an answer
    // from the user.
    chooser->onActivate([&] {
        atActivation.push_back(windows.outerRect(chooser->handle()));
        const PixelRect owner = windows.outerRect(form->handle());
        windows.moveOuter(chooser->handle(), owner.x + 13, owner.y + 100);
        chooser->hide();
    });
    chooser->showModal();
    // The owner moves between the two showings. The first activation put the chooser at (113,
    // 180), which is 13 and 100 from the owner; the second time it comes up at (300 + 13, 200 +
    // 100), so the distance to the owner is what is kept and not the point on the screen.
    windows.moveOuter(form->handle(), 300, 200);
    chooser->showModal();
    ASSERT_EQ(atActivation.size(), 2u);
    EXPECT_EQ(atActivation[1].x, 313);
    EXPECT_EQ(atActivation[1].y, 300);
}

TEST_F(ToolkitTest, OnAMonitorOfAnotherDpiTheWindowIsLaidOutAgainAtThatDpi)
{
    // Wine has one DPI for all its monitors and never sends WM_DPICHANGED:
    // the test sends what Windows sends when the window reaches a 144 DPI
    // monitor, and then one back at the system's DPI.
    struct Restore {
        // The layout DPI outlasts this window and would change the sizes in later tests; it is
        // reset however the test ends.
        ~Restore() { win32::setLayoutDpi(0); }
    } restore;
    const int system = win32::systemDpi();
    Label& caption = form->addLabel(row("Label4_0", ControlKind::Label, "CPU"), nullptr);
    caption.setFont({"Times New Roman", 9, false});
    caption.setGeometry({2, 14, 61, 13});
    form->setClientSize(190, 47);
    form->show();
    LOGFONTW before{};
    GetObjectW(dynamic_cast<win32::ControlCore&>(caption).font(), sizeof before, &before);

    RECT proposed{300, 200, 300 + 290, 200 + 95};
    // The wParam carries the new DPI for both axes, the lParam the rectangle that Windows proposes
    // for the window, which is taken over as it is.
    SendMessageW(hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&proposed));
    EXPECT_EQ(windows.outerRect(form->handle()), (PixelRect{300, 200, 290, 95}));
    // From a 96 DPI system, {2, 14, 61, 13} becomes {3, 21, 92, 20}: 61 * 1.5 = 91.5 and 13 * 1.5
    // = 19.5 are rounded up by MulDiv.
    EXPECT_EQ(caption.geometry(), (PixelRect{2 * 144 / system, 14 * 144 / system, MulDiv(61, 144, system),
                                             MulDiv(13, 144, system)}));
    // An inch is 1440 twips, so at 144 DPI a pixel is 10 of them.
    EXPECT_EQ(Win32ScreenMetrics().twipsPerPixelX(), 10.0f);
    EXPECT_EQ(Win32ScreenMetrics().twipsPerPixelY(), 10.0f);
    LOGFONTW after{};
    GetObjectW(dynamic_cast<win32::ControlCore&>(caption).font(), sizeof after, &after);
    EXPECT_EQ(after.lfHeight, -18);  // 9 points at 144 DPI
    EXPECT_EQ(std::wstring(after.lfFaceName), L"Times New Roman");

    proposed = {300, 200, 300 + 194, 200 + 63};
    SendMessageW(hwnd(), WM_DPICHANGED, MAKEWPARAM(system, system), LPARAM(&proposed));
    // The way back must give exactly the rectangle first set, however the values were rounded at
    // 144 DPI.
    EXPECT_EQ(caption.geometry(), (PixelRect{2, 14, 61, 13}));  // as given, no drift
    GetObjectW(dynamic_cast<win32::ControlCore&>(caption).font(), sizeof after, &after);
    EXPECT_EQ(after.lfHeight, before.lfHeight);
    EXPECT_EQ(Win32ScreenMetrics().twipsPerPixelX(), 1440.0f / float(system));
}

TEST_F(ToolkitTest, OnlyARealMoveRunsTheMoveHandler)
{
    int moves = 0;
    form->onMove([&] { ++moves; });
    form->show();  // Windows sends WM_MOVE here, at the place it had
    EXPECT_EQ(moves, 0);
    windows.moveOuter(form->handle(), 100, 50);
    EXPECT_EQ(moves, 1);
    // Neither a move to the place the window already has nor a WM_MOVE without a change of place
    // may run the handler.
    windows.moveOuter(form->handle(), 100, 50);
    SendMessageW(hwnd(), WM_MOVE, 0, 0);
    EXPECT_EQ(moves, 1);
}

TEST_F(ToolkitTest, TopmostIsGivenAndTakenAtTheRectangleGiven)
{
    form->show();
    // Without flags, place and size are taken along with the z-order, so one call does all three.
    windows.SetWindowPos(form->handle(), zorder::Topmost, 40, 50, 190, 63, 0);
    EXPECT_TRUE(windows.isAbove(form->handle()));
    EXPECT_EQ(windows.outerRect(form->handle()), (PixelRect{40, 50, 190, 63}));
    windows.SetWindowPos(form->handle(), zorder::NoTopmost, 40, 50, 190, 63, 0);
    EXPECT_FALSE(windows.isAbove(form->handle()));
    EXPECT_EQ(windows.outerRect(form->handle()), (PixelRect{40, 50, 190, 63}));
}

TEST_F(ToolkitTest, WithoutDecorationTheTitleGoesAndTheOuterCornerStays)
{
    form->show();
    windows.moveOuter(form->handle(), 30, 40);
    const FrameExtents framed = windows.frameExtents(form->handle());
    // The title bar is part of the top extent, which makes it larger than the side.
    EXPECT_GT(framed.top, framed.left);
    windows.setDecorated(form->handle(), false);
    // Of the two bits of WS_CAPTION, WS_DLGFRAME goes and takes the title with it; WS_BORDER stays
    // as a thin line.
    EXPECT_FALSE(styleOf(hwnd()) & WS_DLGFRAME);
    EXPECT_TRUE(styleOf(hwnd()) & WS_BORDER);
    const FrameExtents bare = windows.frameExtents(form->handle());
    // Without a title the border is equally wide on top and at the side.
    EXPECT_EQ(bare.top, bare.left);
    EXPECT_EQ(windows.outerRect(form->handle()).x, 30);
    EXPECT_EQ(windows.outerRect(form->handle()).y, 40);
    windows.setDecorated(form->handle(), true);
    // Taking the title off and putting it back must leave the frame as it was, with no pixel
    // gained or lost.
    EXPECT_EQ(windows.frameExtents(form->handle()), framed);
    windows.clearTitle(form->handle());
    EXPECT_EQ(form->caption(), "");

    // The strip: smaller than Windows' smallest window.
    windows.setDecorated(form->handle(), false);
    form->setClientSize(154, 15);
    EXPECT_EQ(form->clientHeight(), 15);
    // 15 pixels inside and a border of 1 above and below make 17.
    EXPECT_EQ(windows.outerRect(form->handle()).height, 17);
}

TEST_F(ToolkitTest, AStripGettingItsTitleBackMeasuresTheFrameNotItsOwnHeight)
{
    form->show();
    // Measured at the normal size first, as the value to compare with.
    const FrameExtents framed = windows.frameExtents(form->handle());
    windows.setDecorated(form->handle(), false);
    form->setClientSize(154, 15);
    // The title bar comes back while the window is still 17 pixels high:
    // smaller than the frame, so its client rectangle is empty.
    windows.setDecorated(form->handle(), true);
    EXPECT_EQ(windows.frameExtents(form->handle()), framed);
    // Checks that the case is the one meant: if the frame were not higher than 17 pixels, the test
    // would prove nothing.
    EXPECT_GT(framed.top + framed.bottom, 17);
}

// A folder with three bitmaps, a text file and two subfolders, one of which has a folder of its
// own. The names mix upper and lower case and Japanese, for the matching and the sorting.
class ListControlsTest : public ToolkitTest {
protected:
    TempFolder dir;
    // A fatal failure here keeps the test body from running on a folder that is only half filled.
    void SetUp() override
    {
        for (const char* name : {"b.bmp", "A.BMP", "壁紙.bmp", "notes.txt"})
            ASSERT_TRUE(TempFolder::writeFile(dir / name));
        ASSERT_TRUE(TempFolder::makeFolder(dir / "sub"));
        ASSERT_TRUE(TempFolder::makeFolder(dir / "sub\\deeper"));
        ASSERT_TRUE(TempFolder::makeFolder(dir / "Another"));
    }
};

TEST_F(ListControlsTest, TheFileListListsItsFolderAndKeepsItOnAFailure)
{
    FileListBox& files = form->addFileListBox(row("File1", ControlKind::FileList), nullptr);
    EXPECT_EQ(files.path(), "");
    EXPECT_EQ(files.pattern(), "*");
    files.setPattern("*.bmp");
    files.setPath(dir.path());
    // The pattern leaves notes.txt out and matches A.BMP although the case differs. The order
    // ignores case as well: A.BMP, b.bmp, then the Japanese name.
    ASSERT_EQ(files.listCount(), 3);
    EXPECT_EQ(files.list(0), "A.BMP");
    EXPECT_EQ(files.list(2), "壁紙.bmp");
    // An index just past the end gives an empty text and no error.
    EXPECT_EQ(files.list(3), "");
    EXPECT_EQ(files.listIndex(), -1);
    // The rows of the window itself must agree with what the control reports.
    EXPECT_EQ(SendMessageW(hwndOf(files), LB_GETCOUNT, 0, 0), 3);

    // A path that is not there raises error 76 before anything changes: folder and list are still
    // the old ones.
    EXPECT_EQ(errorNumberOf([&] { files.setPath(dir / "missing"); }), 76);
    EXPECT_EQ(files.path(), dir.path());
    EXPECT_EQ(files.listCount(), 3);

    files.setListIndex(1);
    EXPECT_EQ(files.listIndex(), 1);
    // An index out of range is ignored and the selection stays at 1; -1 is valid and clears it.
    files.setListIndex(7);
    EXPECT_EQ(files.listIndex(), 1);
    files.setListIndex(-1);
    EXPECT_EQ(files.listIndex(), -1);
}

TEST_F(ListControlsTest, APressOnTheFileListComesAfterTheSelectionMoved)
{
    FileListBox& files = form->addFileListBox(row("File1", ControlKind::FileList), nullptr);
    files.setGeometry({0, 0, 150, 200});
    files.setPattern("*.bmp");
    files.setPath(dir.path());
    RECT item{};
    // Asks the list box where row 1 is, so the press hits it whatever the font's height.
    SendMessageW(hwndOf(files), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // Neither start value is a possible result, so a handler that did not run would show.
    int seen = -2, button = 0;
    // The index is read inside the handler: it must already be the pressed row, which means that
    // the list box handles the press before the handler is called.
    files.onMouseDown([&](int b, int) {
        seen = files.listIndex();
        button = b;
    });
    SendMessageW(hwndOf(files), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 2, item.top + 2));
    // The release ends the press; a list box holds the mouse capture until then.
    SendMessageW(hwndOf(files), WM_LBUTTONUP, 0, MAKELPARAM(item.left + 2, item.top + 2));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(button, 1);
}

TEST_F(ListControlsTest, TheDirectoryListOpensAndReportsOnlyRealChanges)
{
    DirListBox& dirs = form->addDirListBox(row("Dir1", ControlKind::DirList), nullptr);
    int changes = 0;
    std::string seenPath;
    // Reads the list from inside the handler, so the new state must be complete before the change
    // is reported.
    dirs.setChangeHandler([&] {
        ++changes;
        seenPath = dirs.list(dirs.listIndex());
    });
    dirs.setPath(dir.path());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seenPath, dir.path());
    EXPECT_EQ(dirs.listIndex(), -1);
    // Only direct subfolders count: "deeper" lies within "sub" and is not listed.
    ASSERT_EQ(dirs.listCount(), 2);
    EXPECT_EQ(dirs.list(0), dir / "Another");
    EXPECT_EQ(dirs.list(1), dir / "sub");
    // Negative indexes lead upwards: -1 is the open directory and -2 its parent.
    EXPECT_EQ(dirs.list(-1), dir.path());
    const std::string parent = dir.path().substr(0, dir.path().rfind('\\'));
    // A parent that is a drive needs its backslash back: cutting "C:\dir" at the last one leaves
    // "C:", two characters, which must read "C:\".
    EXPECT_EQ(dirs.list(-2), parent.size() == 2 ? parent + "\\" : parent);

    dirs.setPath(dir.path() + "\\");  // the same directory: no change
    // Other spellings of the open directory are resolved before the comparison, so neither reports
    // a change.
    dirs.setPath(dir / "sub\\..");
    EXPECT_EQ(changes, 1);

    EXPECT_EQ(errorNumberOf([&] { dirs.setPath(dir / "missing"); }), 76);
    EXPECT_EQ(errorNumberOf([&] { dirs.setPath(""); }), 76);
    EXPECT_EQ(dirs.path(), dir.path());
    EXPECT_EQ(changes, 1);

    // The user double-clicks "sub".
    const LRESULT rows = SendMessageW(hwndOf(dirs), LB_GETCOUNT, 0, 0);
    SendMessageW(hwndOf(dirs), LB_SETCURSEL, WPARAM(rows - 1), 0);
    // Selecting by message does not notify the parent, so the notification that a double click
    // causes is sent by hand, with the control's id and window.
    SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwndOf(dirs)), LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(hwndOf(dirs)));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dirs.path(), dir / "sub");
    EXPECT_EQ(seenPath, dir / "sub");
}

TEST_F(ListControlsTest, ADrivesEntryOpensThatDrivesCurrentDirectory)
{
    DirListBox& dirs = form->addDirListBox(row("Dir1", ControlKind::DirList), nullptr);
    // A drive without a backslash means the current directory on that drive, so this call decides
    // where the drive entry leads.
    ASSERT_TRUE(SetCurrentDirectoryW(widen(dir / "sub").c_str()));
    const std::string drive = dir.path().substr(0, 2);
    dirs.setPath(drive);
    EXPECT_EQ(dirs.path(), dir / "sub");
    // Goes elsewhere first, so that the next check cannot pass on the path left over from the one
    // before.
    dirs.setPath("c:\\");
    // The form of an entry in the drive list, in lower case and with a label: the letter is what
    // counts.
    dirs.setPath(std::string(1, char(std::tolower(drive[0]))) + ": [LABEL]");
    EXPECT_EQ(dirs.path(), dir / "sub");
    // Leaves the temporary folder, because a directory that is a process's current one cannot be
    // removed.
    SetCurrentDirectoryW(L"C:\\");
}

TEST_F(ListControlsTest, TheDriveListHoldsTheLogicalDrivesAndReportsChanges)
{
    DriveListBox& drives = form->addDriveListBox(row("Drive1", ControlKind::DriveList), nullptr);
    const std::vector<std::string> roots = win32::logicalDrives();
    ASSERT_EQ(drives.listCount(), int(roots.size()));
    int c = -1, z = -1;
    // Compares letter and colon only, as a label may follow them. The loop also notes where c: and
    // z: are; both drives are needed for the changes below.
    for (int i = 0; i < drives.listCount(); ++i) {
        EXPECT_EQ(drives.list(i).substr(0, 2), win32::Win32DriveListBox::entryOf(roots[size_t(i)]).substr(0, 2));
        if (drives.list(i).rfind("c:", 0) == 0)
            c = i;
        if (drives.list(i).rfind("z:", 0) == 0)
            z = i;
    }
    ASSERT_GE(c, 0);
    ASSERT_GE(z, 0);
    int changes = 0;
    drives.setChangeHandler([&] { ++changes; });
    drives.setDrive("C:\\windows");
    // The list may have started on c:, so whether this first call was a change is left open, and
    // later changes are counted from here.
    const int afterC = changes;
    EXPECT_EQ(drives.listIndex(), c);
    drives.setDrive("c:");
    EXPECT_EQ(changes, afterC);
    drives.setDrive("Z:\\tmp");
    EXPECT_EQ(drives.listIndex(), z);
    EXPECT_EQ(changes, afterC + 1);
    drives.setDrive("\\\\server\\share");  // no drive letter: no change
    drives.setDrive("");
    EXPECT_EQ(drives.listIndex(), z);
    EXPECT_EQ(changes, afterC + 1);
    // The user picks c:.
    SendMessageW(hwndOf(drives), CB_SETCURSEL, WPARAM(c), 0);
    // Setting the selection by message does not send CBN_SELCHANGE, so the test sends what the
    // parent hears when the user picks an entry.
    SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwndOf(drives)), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hwndOf(drives)));
    EXPECT_EQ(drives.listIndex(), c);
    EXPECT_EQ(changes, afterC + 2);
}

TEST_F(ListControlsTest, ADriveThatIsNotReadyGives68)
{
    // A drive letter whose device is gone: mapped to a folder that is not there.
    const DWORD present = GetLogicalDrives();
    wchar_t letter = 0;
    // Takes the highest free letter from Y down to D. GetLogicalDrives has one bit a letter, with
    // A as bit 0, so D is bit 3.
    for (wchar_t l = L'Y'; l >= L'D' && !letter; --l)
        if (!(present & (1u << (l - L'A'))))
            letter = l;
    ASSERT_TRUE(letter);
    const std::wstring device{letter, L':'};
    const std::string missing = narrow(widen(dir.path())) + "\\gone";
    // The letter now exists but leads to a folder that was not created. Where the system does not
    // allow this, the test is skipped and not failed.
    if (!DefineDosDeviceW(0, device.c_str(), widen(missing).c_str()))
        GTEST_SKIP() << "cannot define a drive here";
    const std::string root = narrow(device) + "\\";
    DirListBox& dirs = form->addDirListBox(row("Dir1", ControlKind::DirList), nullptr);
    FileListBox& files = form->addFileListBox(row("File1", ControlKind::FileList), nullptr);
    // The drive is what fails, so the number is 68 and not the 76 of a missing folder; the same
    // holds for the bare letter and for a folder below the root.
    EXPECT_EQ(errorNumberOf([&] { dirs.setPath(root); }), 68);
    EXPECT_EQ(errorNumberOf([&] { dirs.setPath(narrow(device)); }), 68);
    EXPECT_EQ(errorNumberOf([&] { files.setPath(root + "pictures"); }), 68);
    // The mapping does not end with the process, so it has to be taken off again. The checks
    // before it do not stop the test when they fail, so this line is still reached.
    DefineDosDeviceW(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);
}

TEST(Win32LocaleFormat, GivesTheUsersSeparatorsAndDayNames)
{
    Win32LocaleFormat locale;
    EXPECT_FALSE(locale.dateSeparator().empty());
    EXPECT_FALSE(locale.timeSeparator().empty());
    // Days run from 1, Monday, to 7; 0 and 8 give an empty name.
    for (int d = 1; d <= 7; ++d)
        EXPECT_FALSE(locale.shortDayName(d).empty()) << d;
    EXPECT_EQ(locale.shortDayName(0), "");
    EXPECT_EQ(locale.shortDayName(8), "");
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    // The exact texts depend on the user's settings, so they are compared for this one locale;
    // elsewhere it is enough that they are not empty.
    if (std::wstring(name) == L"en-US") {
        EXPECT_EQ(locale.dateSeparator(), "/");
        EXPECT_EQ(locale.timeSeparator(), ":");
        EXPECT_EQ(locale.shortDayName(1), "Mon");
        EXPECT_EQ(locale.shortDayName(6), "Sat");
        EXPECT_EQ(locale.groupSeparator(), ",");
    }
}

// Answers the next message box of this process, from another thread, and
// tells what it showed.
struct Answerer {
    // Stays false if no box appeared in time. It is set after title and text are filled in; the
    // tests join the thread before they read any of the three.
    std::atomic<bool> found{false};
    std::wstring title, text;
    // Declared last on purpose of order: the thread starts in the constructor's initialiser and
    // writes the members above, which must exist by then.
    std::thread thread;

    explicit Answerer(int answer)
        : thread([this, answer] {
              // After ten seconds without a box the thread gives up, so the join cannot wait for
              // ever.
              const DWORD deadline = GetTickCount() + 10000;
              while (GetTickCount() < deadline) {
                  HWND box = nullptr;
                  // The callback is a lambda without captures, so it can serve as a C function
                  // pointer; the window found travels through the LPARAM. Returning FALSE ends the
                  // enumeration at the first match.
                  EnumWindows(
                      [](HWND w, LPARAM out) -> BOOL {
                          wchar_t cls[16] = {};
                          GetClassNameW(w, cls, 16);
                          DWORD pid = 0;
                          GetWindowThreadProcessId(w, &pid);
                          // The class of dialog boxes, which message boxes share. The process id
                          // keeps boxes of other programs out, and the visibility check waits
                          // until the box is on the screen.
                          if (std::wstring(cls) == L"#32770" && pid == GetCurrentProcessId() && IsWindowVisible(w)) {
                              *reinterpret_cast<HWND*>(out) = w;
                              return FALSE;
                          }
                          return TRUE;
                      },
                      reinterpret_cast<LPARAM>(&box));
                  if (box) {
                      wchar_t buffer[256] = {};
                      GetWindowTextW(box, buffer, 256);
                      title = buffer;
                      // The prompt of a message box is a static control with the id -1, which is
                      // 0xFFFF in 16 bits.
                      GetDlgItemTextW(box, 0xFFFF, buffer, 256);
                      text = buffer;
                      found = true;
                      // Looks to the box like a click on the button with that id. It is posted, so
                      // this thread does not wait for the box to deal with it.
                      PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                      return;
                  }
                  // Waiting for the box to appear, bounded by the deadline.
                  WaitForSingleObject(GetCurrentThread(), 10);
              }
          })
    {
    }
    ~Answerer()
    {
        // Tests usually have joined already, and a second join would throw. A thread still running
        // has to be joined, since destroying a joinable std::thread ends the program.
        if (thread.joinable())
            thread.join();
    }
};

TEST(Win32MsgBox, ShowsThePromptAndTitleAndGivesTheButtonPressed)
{
    Win32MsgBox box;
    struct Case {
        std::optional<std::string> title;
        int code, answer;
        std::wstring shownTitle;
    };
    // A title left out becomes "Tapisto", while one that is given is shown as it is. Two cases
    // differ only in the answer, so the result must come from the button and not from the box's
    // kind.
    const Case cases[] = {
        {"Tapisto", mb::OkCancel | mb::Information, mb::Cancel, L"Tapisto"},
        {std::nullopt, mb::YesNo | mb::Question, mb::No, L"Tapisto"},
        {std::nullopt, mb::YesNo | mb::Question, mb::Yes, L"Tapisto"},
        {std::string(), mb::Exclamation, mb::Ok, L""},
    };
    for (const Case& c : cases) {
        // The answerer has to start first, because show blocks this thread until the box is
        // answered.
        Answerer answerer(c.answer);
        const int got = box.show("Tapistoを終了します。", c.code, c.title);
        answerer.thread.join();
        ASSERT_TRUE(answerer.found);
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(answerer.title, c.shownTitle);
        EXPECT_EQ(answerer.text, L"Tapistoを終了します。");
    }
}

TEST_F(ToolkitTest, ABoxOverTheModalWindowLeavesItsOwnerDisabled)
{
    form->show();
    std::unique_ptr<Window> chooser = toolkit.makeWindow({"Form2", "Form2", WindowKind::Modal, form.get(), false});
    Win32MsgBox box;
    // The box is given the form as its owner, yet it is shown while the chooser is open; it has to
    // come up over the chooser instead.
    box.setOwner(hwnd());
    bool ownerDisabledAfterBox = false;
    HWND boxOwner = nullptr;
    chooser->onActivate([&] {
        Answerer answerer(mb::Ok);
        box.show("ドライブの準備が出来ていません。", mb::OkOnly);
        answerer.thread.join();
        // Read right after the box is gone: the active window must be the chooser again and not
        // the form.
        boxOwner = GetActiveWindow();
        // A form enabled at this moment could be used underneath the open chooser.
        ownerDisabledAfterBox = !IsWindowEnabled(hwnd());
        chooser->hide();
    });
    chooser->showModal();
    EXPECT_TRUE(ownerDisabledAfterBox);
    EXPECT_EQ(boxOwner, reinterpret_cast<HWND>(chooser->handle()));
    EXPECT_TRUE(IsWindowEnabled(hwnd()));
}

}  // namespace
}  // namespace tapisto

namespace tapisto {
namespace {

// What an MSAA client (a screen reader) reads of a control's window.
struct Read {
    // The start values show what could not be read: role 0, empty texts, and -1 children, which
    // differs from an answer of none.
    long role = 0;
    std::string name, value;
    long children = -1;
};

// Gives the start values back when the window has no accessible object; otherwise each property is
// asked for on its own, and one that fails leaves its start value.
Read readMsaa(HWND hwnd)
{
    Read read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
        return read;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // Asks about the control itself and not about one of its children.
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    // A role may also be returned as text; only the numeric form is taken.
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        read.role = role.lVal;
    BSTR text = nullptr;
    // Compared with S_OK and not tested with SUCCEEDED, since S_FALSE is a success code that means
    // there is no name. The returned string belongs to the caller, who frees it.
    if (object->get_accName(self, &text) == S_OK && text) {
        read.name = narrow(text);
        SysFreeString(text);
    }
    // The old pointer may have been freed just above, so it is cleared before it is used again.
    text = nullptr;
    if (object->get_accValue(self, &text) == S_OK && text) {
        read.value = narrow(text);
        SysFreeString(text);
    }
    object->get_accChildCount(&read.children);
    object->Release();
    return read;
}

TEST_F(ToolkitTest, MsaaReadsTheGaugeTheFieldsAndTheCountByTheirNames)
{
    // Accessible objects are COM objects, so COM is started on this thread first.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto& gauge = form->addGaugePanel(row("SSPanel1", ControlKind::Gauge), nullptr);
    gauge.setGeometry({2, 2, 152, 10});
    // A real child window of the gauge, so the 0 children expected below show that the gauge hides
    // it from the reader.
    auto& mark = form->addLabel(row("Label6_0", ControlKind::Label), &gauge);
    mark.setGeometry({36, 0, 3, 15});
    gauge.setAccessibleName("次の壁紙まで");
    gauge.setFillPercent(80);
    auto& minutes = form->addTextBox(row("Text2", ControlKind::TextBox), nullptr);
    minutes.setAccessibleName("変更時間 分");
    minutes.setText("5");
    auto& count = form->addPictureBox(row("Picture1", ControlKind::Picture), nullptr);
    count.setAccessibleName("ファイルの数");
    count.Print(12);
    auto& drives = form->addDriveListBox(row("Drive1", ControlKind::DriveList), nullptr);
    drives.setAccessibleName("ドライブ名");
    auto& heading = form->addLabel(row("Label5", ControlKind::Label, "ファイルの数"), nullptr);

    const Read g = readMsaa(hwndOf(gauge));
    EXPECT_EQ(g.role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(g.name, "次の壁紙まで");
    EXPECT_EQ(g.value, "80%");
    EXPECT_EQ(g.children, 0) << "the marks are decoration";
    gauge.setFillPercent(35);
    // The value is made when it is asked for, so a new object shows the new percentage.
    EXPECT_EQ(readMsaa(hwndOf(gauge)).value, "35%");

    const Read t = readMsaa(hwndOf(minutes));
    EXPECT_EQ(t.role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(t.name, "変更時間 分");
    EXPECT_EQ(t.value, "5");
    const Read c = readMsaa(hwndOf(count));
    EXPECT_EQ(c.role, ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(c.name, "ファイルの数");
    // The box prints " 12", but the reader gets the number without the blank in front.
    EXPECT_EQ(c.value, "12");
    EXPECT_EQ(readMsaa(hwndOf(drives)).name, "ドライブ名");
    // No accessible name was set for this label: the name comes from its caption.
    const Read h = readMsaa(hwndOf(heading));
    EXPECT_EQ(h.role, ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(h.name, "ファイルの数");
}

// As after a dialog: a message box and the chooser give the focus back to
// the control that had it, and the chooser starts on its first control.
TEST_F(ToolkitTest, TheFocusComesBackToItsControlAfterABoxAndAfterTheChooser)
{
    auto& settings = form->addCommandButton(row("Command3_0", ControlKind::Button, "設定"), nullptr);
    auto& browse = form->addCommandButton(row("Command2", ControlKind::Button, "参照"), nullptr);
    form->setTabOrder({&settings, &browse});
    form->show();
    SetActiveWindow(hwnd());
    // The second control, not the first, so that a focus given back can be told from one that
    // merely starts over.
    SetFocus(hwndOf(browse));
    Win32MsgBox box;
    box.setOwner(hwnd());
    {
        Answerer answerer(mb::Ok);
        box.show("変更時間は1～1200分の間にして下さい。", mb::Exclamation);
        answerer.thread.join();
    }
    EXPECT_EQ(GetFocus(), hwndOf(browse)) << "after the box";

    std::unique_ptr<Window> chooser = toolkit.makeWindow({"Form2", "Tapisto", WindowKind::Modal, form.get(), false});
    auto& drives = chooser->addDriveListBox(row("Drive1", ControlKind::DriveList), nullptr);
    auto& cancel = chooser->addCommandButton(row("Command2", ControlKind::Button, "取り消し"), nullptr);
    chooser->setTabOrder({&drives, &cancel});
    HWND first = nullptr;
    chooser->onActivate([&] {
        // Notes the focus as the chooser comes up, then moves it to the other control before
        // hiding. If the chooser remembered its last focus, the second showing would start on
        // `cancel`.
        first = GetFocus();
        SetFocus(hwndOf(cancel));
        chooser->hide();
    });
    chooser->showModal();
    EXPECT_EQ(first, hwndOf(drives)) << "the chooser's first control";
    EXPECT_EQ(GetFocus(), hwndOf(browse)) << "after the chooser";
    chooser->showModal();
    EXPECT_EQ(first, hwndOf(drives)) << "each showing starts on the first control";
}

// Picture1 ends the chooser's focus order: it must take the focus.
TEST_F(ToolkitTest, ThePictureBoxIsATabStop)
{
    auto& count = form->addPictureBox(row("Picture1", ControlKind::Picture), nullptr);
    EXPECT_TRUE(styleOf(hwndOf(count)) & WS_TABSTOP);
}

}  // namespace
}  // namespace tapisto
